#pragma once
// Each row of a lorvane-cli run as the texts its per-row files show (--details, --xlsx, --csv).
#include <functional>
#include <string>

#include "cli/run_observer.h"
#include "worklist/result_list.h"

namespace lorvane::cli {

// One row's texts in UTF-8. The title, publisher/date and price of a row with a record come from
// the record itself, so characters GBK lacks are there as written.
struct RowFields {
    RowId id{};
    std::string number;      // column 0
    std::string isbn;        // the ISBN line
    std::string verdict;     // column 3
    std::string lx;          // the catalogue that wrote the verdict (--report's lx)
    std::string failure;     // why the last lookup got no answer
    std::string isbn_note;   // the ISBN check's note
    std::string title;       // 商品名称
    std::string publication; // 出版社/日期
    std::string price;       // 定价
    std::string target;      // the target that wrote the verdict (its address)
    std::string source;      // the catalogue or target that wrote the verdict ("Calis库", the address)
    std::string records;     // 共N条，取第K条 of a hit that was one of several records
};

// The texts of row `id`; false when the row is gone.
bool read_row_fields(const ResultList &list, const RunObserver &observer, RowId id, RowFields &fields);

// Calls `visit` with each row of `list` in list order.
void for_each_row_fields(const ResultList &list, const RunObserver &observer,
                         const std::function<void(const RowFields &)> &visit);

} // namespace lorvane::cli
