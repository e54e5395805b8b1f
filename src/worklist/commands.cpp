/*
 * Each command makes one call into ResultList and then builds the status text or message for the
 * GUI. The selection commands check exactly the rows whose text in one column matches and report
 * how many there were. Stock deletion tests column 9 against a fixed keyword table.
 */
#include "worklist/commands.h"

#include <array>
#include <string>
#include <string_view>

#include "text/gbk_literal.h"
#include "worklist/result_classification.h"
#include "worklist/status_texts.h"

namespace lorvane {
namespace {

// The text "无货,售光,电子书,获取ID出错" split at ",".
constexpr std::array<std::string_view, 4> kStockKeywords = {
    "无货"_gbk,
    "售光"_gbk,
    "电子书"_gbk,
    "获取ID出错"_gbk,
};

} // namespace

UserMessage count_rows(const ResultList &list)
{
    return {std::to_string(list.size()), message_style::kOk};
}

void check_all_rows(ResultList &list)
{
    list.set_all_checked(true);
}

void invert_checks(ResultList &list)
{
    list.invert_checks();
}

Text delete_checked_rows(ResultList &list, const Text &stamp)
{
    list.remove_checked_rows();
    return status_deleted(stamp);
}

Text select_hits(ResultList &list, const Text &stamp)
{
    // is_hit decides for each cell of the result column; rows that fail it lose their mark.
    const std::size_t count = list.check_exactly_where(column::kResult, is_hit);
    return status_selected_hits(stamp, count);
}

Text select_misses(ResultList &list, const Text &stamp)
{
    const std::size_t count = list.check_exactly_where(column::kResult, is_miss);
    // Stored after checking, so the miss count equals the number of rows just checked.
    list.set_miss_count(count);
    return status_selected_misses(stamp, count);
}

Text select_failed(ResultList &list, const Text &stamp)
{
    const std::size_t count =
        list.check_exactly_where(column::kFailure, [](std::string_view note) { return !note.empty(); });
    return status_selected_failures(stamp, count);
}

Text delete_rows_by_stock_status(ResultList &list, const Text &stamp)
{
    // A status matches when it contains any keyword as a substring; the first match ends the
    // search.
    const std::size_t count = list.remove_rows_where(column::kStockStatus, [](std::string_view status) {
        for (const std::string_view keyword : kStockKeywords) {
            if (find_text(status, keyword) != std::string_view::npos)
                return true;
        }
        return false;
    });
    return status_deleted_by_stock(stamp, count);
}

std::optional<UserMessage> delete_current_row(ResultList &list)
{
    const std::optional<RowId> current = list.current_row_id();
    // The message is also returned when the current row exists but remove_row reports it was not
    // removed.
    if (!current || !list.remove_row(*current))
        return UserMessage{"没有选中行"_gbk, message_style::kOk};
    return std::nullopt;
}

} // namespace lorvane
