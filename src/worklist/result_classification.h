#pragma once
// Hit and miss, read from the result text of column 3 by substring search (anywhere).
#include <string_view>

#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane {

inline constexpr std::string_view kHitText = "命中"_gbk;
inline constexpr std::string_view kMissText = "未命中"_gbk;
inline constexpr std::string_view kWrongLengthText = "长度不符"_gbk;

// A hit: contains 命中 and not 未命中.
bool is_hit(std::string_view result_text);
// A miss: contains 未命中 or 长度不符.
bool is_miss(std::string_view result_text);

// The two rules are independent: a text such as 长度不符命中 is both, and the select commands
// treat it so. Where one answer is needed, a miss wins.
enum class Verdict {
    Neither, // not looked up yet, failed, or any other text
    Hit,
    Miss,
};
Verdict classify_result(std::string_view result_text);

} // namespace lorvane
