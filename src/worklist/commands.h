#pragma once
// The selection and deletion commands of the work list. Each changes the list in one step (one
// notification) and returns the status text or message box the GUI shows. `stamp` defaults to
// the time of the call (status_stamp).
#include <optional>

#include "text/text.h"
#include "worklist/date_time_format.h"
#include "worklist/result_list.h"
#include "worklist/user_message.h"

namespace lorvane {

// A message box with the row count in decimal, OK button, default title.
UserMessage count_rows(const ResultList &list);

// Every mark := 1.
void check_all_rows(ResultList &list);

// Every mark flipped.
void invert_checks(ResultList &list);

// Deletes the checked rows, keeping the others in their order; status stamp + 删除完成.
Text delete_checked_rows(ResultList &list, const Text &stamp = status_stamp());

// Checks exactly the hit rows (column 3 contains 命中 and not 未命中); stamp + 选中命中数据N条。
Text select_hits(ResultList &list, const Text &stamp = status_stamp());

// Checks exactly the miss rows (column 3 contains 未命中 or 长度不符) and sets the list's
// miss count (`MissCount`) to their number; stamp + 选中未命中数据N条。
Text select_misses(ResultList &list, const Text &stamp = status_stamp());

// Checks exactly the rows whose last lookup failed (a reason in column 10);
// stamp + 选中查询失败数据N条。
Text select_failed(ResultList &list, const Text &stamp = status_stamp());

// Clears every mark and deletes the rows whose stock status (column 9) contains 无货, 售光,
// 电子书 or 获取ID出错; stamp + 删除完成，共删除N条数据！
Text delete_rows_by_stock_status(ResultList &list, const Text &stamp = status_stamp());

// Deletes the current row; with none, the message 没有选中行 (and nothing changes).
std::optional<UserMessage> delete_current_row(ResultList &list);

} // namespace lorvane
