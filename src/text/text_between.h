#pragma once
#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane {

// The token that stands for one double quote inside markers and patterns.
inline constexpr std::string_view kQuoteToken = "#引号"_gbk;

// The text after the first `start_marker` (searched from 1-based byte `start_position`; 0 or
// less searches from the beginning) up to the next `end_marker`; empty when either marker is
// missing. "#引号" in a marker stands for '"'. An empty marker matches where the search
// begins.
Text text_between(std::string_view text, std::string_view start_marker, std::string_view end_marker,
                  long long start_position = 0, bool ignore_case = false);

} // namespace lorvane
