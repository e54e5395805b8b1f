#pragma once
// Whether output goes to a person at a terminal (live progress lines) or to a file or pipe.
#include <cstdio>

namespace lorvane::platform {

bool is_terminal(std::FILE *stream);

} // namespace lorvane::platform
