/*
 * Maps each StoreFailure to its GBK status-bar text, and to a plain ASCII name for logs. None
 * gives empty text. store_not_kept_text puts a fixed GBK lead-in before the same reason text.
 */
#include "store/store_failure.h"
#include "text/gbk_literal.h"

namespace lorvane {

Text store_failure_text(StoreFailure failure)
{
    switch (failure) {
    case StoreFailure::None:
        return {};
    case StoreFailure::CannotOpen:
        return "无法打开保存列表的文件"_gbk;
    case StoreFailure::Locked:
        // 另一个程序正在使用保存列表的文件
        return "另一个程序正在使用保存列表的文件"_gbk;
    case StoreFailure::Damaged:
        // 保存列表的文件已损坏，已另存一旁
        return "保存列表的文件已损坏，已另存一旁"_gbk;
    case StoreFailure::DiskFull:
        return "磁盘已满"_gbk;
    case StoreFailure::NotOurs:
        // 该文件不是保存列表的文件，未作改动
        return "该文件不是保存列表的文件，未作改动"_gbk;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {};
}

Text store_not_kept_text(StoreFailure failure)
{
    if (failure == StoreFailure::None)
        return {};
    // Builds on store_failure_text, so each reason reads the same in both messages.
    return "列表没有保存："_gbk + store_failure_text(failure);
}

std::string_view store_failure_name(StoreFailure failure)
{
    switch (failure) {
    case StoreFailure::None:
        return "none";
    case StoreFailure::CannotOpen:
        return "cannot open";
    case StoreFailure::Locked:
        return "locked";
    case StoreFailure::Damaged:
        return "damaged";
    case StoreFailure::DiskFull:
        return "disk full";
    case StoreFailure::NotOurs:
        return "not ours";
    }
    // Same out-of-range case as above, named rather than left empty so logs still show something.
    return "unknown";
}

} // namespace lorvane
