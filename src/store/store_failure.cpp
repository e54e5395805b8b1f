#include "store/store_failure.h"

namespace lorvane {

Text store_failure_text(StoreFailure failure)
{
    switch (failure) {
    case StoreFailure::None:
        return {};
    case StoreFailure::CannotOpen:
        return "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xB1\xA3\xB4\xE6\xC1\xD0\xB1\xED\xB5\xC4\xCE\xC4\xBC\xFE"; // 无法打开保存列表的文件
    case StoreFailure::Locked:
        // 另一个程序正在使用保存列表的文件
        return "\xC1\xED\xD2\xBB\xB8\xF6\xB3\xCC\xD0\xF2\xD5\xFD\xD4\xDA\xCA\xB9\xD3\xC3"
               "\xB1\xA3\xB4\xE6\xC1\xD0\xB1\xED\xB5\xC4\xCE\xC4\xBC\xFE";
    case StoreFailure::Damaged:
        // 保存列表的文件已损坏，已另存一旁
        return "\xB1\xA3\xB4\xE6\xC1\xD0\xB1\xED\xB5\xC4\xCE\xC4\xBC\xFE\xD2\xD1\xCB\xF0\xBB\xB5"
               "\xA3\xAC\xD2\xD1\xC1\xED\xB4\xE6\xD2\xBB\xC5\xD4";
    case StoreFailure::DiskFull:
        return "\xB4\xC5\xC5\xCC\xD2\xD1\xC2\xFA"; // 磁盘已满
    case StoreFailure::NotOurs:
        // 该文件不是保存列表的文件，未作改动
        return "\xB8\xC3\xCE\xC4\xBC\xFE\xB2\xBB\xCA\xC7\xB1\xA3\xB4\xE6\xC1\xD0\xB1\xED\xB5\xC4\xCE\xC4\xBC\xFE"
               "\xA3\xAC\xCE\xB4\xD7\xF7\xB8\xC4\xB6\xAF";
    }
    return {};
}

Text store_not_kept_text(StoreFailure failure)
{
    if (failure == StoreFailure::None)
        return {};
    return "\xC1\xD0\xB1\xED\xC3\xBB\xD3\xD0\xB1\xA3\xB4\xE6\xA3\xBA" + store_failure_text(failure); // 列表没有保存：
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
    return "unknown";
}

} // namespace lorvane
