#pragma once
// Every status-bar text of the work list and the query runs, built in one place. `stamp` is
// status_stamp() (date_time_format.h); counts are decimal without separators.
#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace lorvane {

// The catalogue as the status texts name it, by its `lx` value 1 to 4: 采访库, calis库 (lower
// case), 国图库, 历史库; empty for any other value.
Text catalogue_status_name(int lx);

Text status_selected_misses(std::string_view stamp, std::size_t count);   // 选中未命中数据N条。
Text status_selected_hits(std::string_view stamp, std::size_t count);     // 选中命中数据N条。
Text status_selected_failures(std::string_view stamp, std::size_t count); // 选中查询失败数据N条。
Text status_deleted(std::string_view stamp);                              // 删除完成
Text status_deleted_by_stock(std::string_view stamp, std::size_t count);  // 删除完成，共删除N条数据！
Text status_querying();                                                   // "   正在查询..." (no stamp)
Text status_query_all_started(std::string_view stamp, std::string_view catalogue);  // 开始在X查询全部数据！
Text status_query_all_finished(std::string_view stamp, std::string_view catalogue); // 在X查询全部数据结束！
Text status_query_checked_started(std::string_view stamp, std::string_view catalogue);  // 开始在X查询选中数据
Text status_query_checked_finished(std::string_view stamp, std::string_view catalogue); // 在X查询选中数据结束
Text status_four_catalogues_finished(std::string_view stamp,
                                     std::size_t miss_count); // 四个数据库一键查询完成，未命中数据：N
Text status_chain_finished(std::string_view stamp, std::size_t miss_count); // 一键查询完成，未命中数据：N

} // namespace lorvane
