/*
 * Builds each status-bar text by gluing the caller's stamp, GBK literals and decimal counts
 * together through join. The query-run texts take the catalogue as a text argument, and
 * catalogue_status_name gives that name for an lx value.
 */
#include "worklist/status_texts.h"
#include "text/gbk_literal.h"

#include <string>

namespace lorvane {
namespace {

// Reserves the summed size first so the four appends never regrow the text. c and d default to
// empty so that two-part texts can use it too.
Text join(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {})
{
    Text text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    text.append(a).append(b).append(c).append(d);
    return text;
}

// Shared by the started texts of both query runs, as kAt is by the finished ones.
const char *const kStartedAt = "开始在"_gbk;
const char *const kAt = "在"_gbk;

} // namespace

Text catalogue_status_name(int lx)
{
    // Any lx outside 1 to 4 gives an empty text. Joined into a query text, it just leaves the
    // catalogue part out.
    switch (lx) {
    case 1:
        return "采访库"_gbk;
    case 2:
        return "calis库"_gbk;
    case 3:
        return "国图库"_gbk;
    case 4:
        return "历史库"_gbk;
    default:
        return {};
    }
}

Text status_selected_misses(std::string_view stamp, std::size_t count)
{
    // 选中未命中数据 … 条。
    return join(stamp, "选中未命中数据"_gbk, std::to_string(count), "条。"_gbk);
}

Text status_selected_failures(std::string_view stamp, std::size_t count)
{
    // 选中查询失败数据 … 条。
    return join(stamp, "选中查询失败数据"_gbk, std::to_string(count), "条。"_gbk);
}

Text status_selected_hits(std::string_view stamp, std::size_t count)
{
    // 选中命中数据 … 条。
    return join(stamp, "选中命中数据"_gbk, std::to_string(count), "条。"_gbk);
}

Text status_deleted(std::string_view stamp)
{
    return join(stamp, "删除完成"_gbk);
}

Text status_deleted_by_stock(std::string_view stamp, std::size_t count)
{
    // 删除完成，共删除 … 条数据！
    return join(stamp, "删除完成，共删除"_gbk, std::to_string(count), "条数据！"_gbk);
}

Text status_querying()
{
    // The only text without a stamp; its three leading spaces are part of it.
    return "   正在查询..."_gbk;
}

Text status_query_all_started(std::string_view stamp, std::string_view catalogue)
{
    return join(stamp, kStartedAt, catalogue, "查询全部数据！"_gbk);
}

Text status_query_all_finished(std::string_view stamp, std::string_view catalogue)
{
    // 查询全部数据结束！
    return join(stamp, kAt, catalogue, "查询全部数据结束！"_gbk);
}

Text status_query_checked_started(std::string_view stamp, std::string_view catalogue)
{
    return join(stamp, kStartedAt, catalogue, "查询选中数据"_gbk);
}

Text status_query_checked_finished(std::string_view stamp, std::string_view catalogue)
{
    return join(stamp, kAt, catalogue, "查询选中数据结束"_gbk);
}

Text status_four_catalogues_finished(std::string_view stamp, std::size_t miss_count)
{
    // 四个数据库一键查询完成，未命中数据：
    return join(stamp, "四个数据库一键查询完成，未命中数据："_gbk, std::to_string(miss_count));
}

Text status_chain_finished(std::string_view stamp, std::size_t miss_count)
{
    return join(stamp, "一键查询完成，未命中数据："_gbk, std::to_string(miss_count));
}

} // namespace lorvane
