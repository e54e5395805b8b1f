#pragma once
// lorvane-cli's exit statuses.

namespace lorvane::cli::exit_status {

inline constexpr int kAllAnswered = 0; // every row got a verdict or 长度不符
inline constexpr int kUsage = 1;       // bad usage, unreadable input, an output not written
inline constexpr int kNoService = 2;   // requests were sent and none got an answer
inline constexpr int kSomeFailed = 3;  // some rows have an empty verdict

} // namespace lorvane::cli::exit_status
