#pragma once
// The names under which the list-wide facts are kept in the `facts` table, for the writer and the
// restore alike.
#include <string_view>

namespace lorvane::fact_name {

inline constexpr std::string_view kCatalogue = "catalogue";
inline constexpr std::string_view kThreadLimit = "thread_limit";
inline constexpr std::string_view kSortColumn = "sort_column"; // -1: none
inline constexpr std::string_view kSortDescending = "sort_descending";
inline constexpr std::string_view kCheckSortDescending = "check_sort_descending";
inline constexpr std::string_view kRunKind = "run_kind"; // "one", "all", "target", "chain" (lorvane-cli)
inline constexpr std::string_view kSources = "sources";  // a target or chained run's sources
inline constexpr std::string_view kStep = "step";        // the source such a run reached
inline constexpr std::string_view kRunFinished = "run_finished";
inline constexpr std::string_view kTitlePrefix = "title."; // followed by the column number
inline constexpr std::string_view kSavedAt = "saved_at";   // milliseconds since 1970, at each commit

} // namespace lorvane::fact_name
