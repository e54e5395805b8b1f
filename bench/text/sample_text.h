#pragma once
// Realistic GBK text for the text benchmarks: MARC-like records whose fields are ASCII (codes,
// ISBNs, prices, dates) around Chinese titles, authors and publishers.
#include <cstddef>

#include "text/text.h"

namespace lorvane::bench {

// At least `size` bytes of records, cut at a record end; the same text for the same size.
Text sample_marc_text(std::size_t size);

} // namespace lorvane::bench
