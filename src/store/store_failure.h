#pragma once
// Why the work list is not (or no longer) kept on disk, and the short text the status bar shows.
#include <string_view>

#include "text/text.h"

namespace lorvane {

enum class StoreFailure {
    None,
    CannotOpen, // the folder or file cannot be created, opened or written (permissions, read-only)
    Locked,     // another copy of the program keeps its list in the same file
    Damaged,    // a store of ours that cannot be read as one: the file was moved aside
    NotOurs,    // a file that is not a store of this program: refused and left as it is
    DiskFull,   // a write found no room; what is in memory stays there
};

// The reason in GBK, short enough for the status bar; empty for None.
Text store_failure_text(StoreFailure failure);

// "列表没有保存：" and the reason, for the failures after which the list lives in memory only.
Text store_not_kept_text(StoreFailure failure);

// Name of the kind for logs and test output ("cannot open", "locked", ...).
std::string_view store_failure_name(StoreFailure failure);

} // namespace lorvane
