#include "worklist/status_texts.h"

#include <string>

namespace lorvane {
namespace {

Text join(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {})
{
    Text text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    text.append(a).append(b).append(c).append(d);
    return text;
}

const char *const kStartedAt = "\xBF\xAA\xCA\xBC\xD4\xDA"; // 开始在
const char *const kAt = "\xD4\xDA";                        // 在

} // namespace

Text catalogue_status_name(int lx)
{
    switch (lx) {
    case 1:
        return "\xB2\xC9\xB7\xC3\xBF\xE2"; // 采访库
    case 2:
        return "calis\xBF\xE2"; // calis库
    case 3:
        return "\xB9\xFA\xCD\xBC\xBF\xE2"; // 国图库
    case 4:
        return "\xC0\xFA\xCA\xB7\xBF\xE2"; // 历史库
    default:
        return {};
    }
}

Text status_selected_misses(std::string_view stamp, std::size_t count)
{
    // 选中未命中数据 … 条。
    return join(stamp, "\xD1\xA1\xD6\xD0\xCE\xB4\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD", std::to_string(count),
                "\xCC\xF5\xA1\xA3");
}

Text status_selected_failures(std::string_view stamp, std::size_t count)
{
    // 选中查询失败数据 … 条。
    return join(stamp, "\xD1\xA1\xD6\xD0\xB2\xE9\xD1\xAF\xCA\xA7\xB0\xDC\xCA\xFD\xBE\xDD", std::to_string(count),
                "\xCC\xF5\xA1\xA3");
}

Text status_selected_hits(std::string_view stamp, std::size_t count)
{
    // 选中命中数据 … 条。
    return join(stamp, "\xD1\xA1\xD6\xD0\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD", std::to_string(count), "\xCC\xF5\xA1\xA3");
}

Text status_deleted(std::string_view stamp)
{
    return join(stamp, "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9"); // 删除完成
}

Text status_deleted_by_stock(std::string_view stamp, std::size_t count)
{
    // 删除完成，共删除 … 条数据！
    return join(stamp, "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xA3\xAC\xB9\xB2\xC9\xBE\xB3\xFD", std::to_string(count),
                "\xCC\xF5\xCA\xFD\xBE\xDD\xA3\xA1");
}

Text status_querying()
{
    return "   \xD5\xFD\xD4\xDA\xB2\xE9\xD1\xAF..."; // "   正在查询..."
}

Text status_query_all_started(std::string_view stamp, std::string_view catalogue)
{
    return join(stamp, kStartedAt, catalogue,
                "\xB2\xE9\xD1\xAF\xC8\xAB\xB2\xBF\xCA\xFD\xBE\xDD\xA3\xA1"); // 查询全部数据！
}

Text status_query_all_finished(std::string_view stamp, std::string_view catalogue)
{
    // 查询全部数据结束！
    return join(stamp, kAt, catalogue, "\xB2\xE9\xD1\xAF\xC8\xAB\xB2\xBF\xCA\xFD\xBE\xDD\xBD\xE1\xCA\xF8\xA3\xA1");
}

Text status_query_checked_started(std::string_view stamp, std::string_view catalogue)
{
    return join(stamp, kStartedAt, catalogue, "\xB2\xE9\xD1\xAF\xD1\xA1\xD6\xD0\xCA\xFD\xBE\xDD"); // 查询选中数据
}

Text status_query_checked_finished(std::string_view stamp, std::string_view catalogue)
{
    return join(stamp, kAt, catalogue,
                "\xB2\xE9\xD1\xAF\xD1\xA1\xD6\xD0\xCA\xFD\xBE\xDD\xBD\xE1\xCA\xF8"); // 查询选中数据结束
}

Text status_four_catalogues_finished(std::string_view stamp, std::size_t miss_count)
{
    // 四个数据库一键查询完成，未命中数据：
    return join(
        stamp,
        "\xCB\xC4\xB8\xF6\xCA\xFD\xBE\xDD\xBF\xE2\xD2\xBB\xBC\xFC\xB2\xE9\xD1\xAF\xCD\xEA\xB3\xC9\xA3\xAC\xCE\xB4"
        "\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD\xA3\xBA",
        std::to_string(miss_count));
}

} // namespace lorvane
