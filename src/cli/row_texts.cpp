#include "cli/row_texts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "cli/row_fields.h"

namespace lorvane::cli {
namespace {

// Calls `visit(id, row, number)` for each row of `list` in list order, `number` being the source
// that wrote its verdict (0 when none did).
template <class Visit>
void for_each_row(const ResultList &list, const RunObserver &observer, Visit visit)
{
    for (const RowId id : list.row_ids()) {
        const std::optional<ResultRow> row = list.row_by_id(id);
        if (!row)
            continue;
        visit(id, *row, observer.answered_by(id));
    }
}

// A text as a field of the details file: a tab or line break inside it becomes a space.
std::string details_field(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

} // namespace

Text report_text(const ResultList &list, const RunObserver &observer)
{
    const RunPlan &plan = observer.plan();
    Text text;
    for_each_row(list, observer, [&text, &plan](RowId, const ResultRow &row, std::size_t number) {
        const std::string lx = plan.report_lx(number);
        text += row.cells[column::kNumber];
        text += '\t';
        text += row.cells[column::kIsbn];
        text += '\t';
        text += row.cells[column::kResult];
        text += '\t';
        text += lx;
        text += "\r\n";
    });
    return text;
}

Text details_text(const ResultList &list, const RunObserver &observer)
{
    // The columns a target run adds stand last, so every other column keeps its place.
    Text text = "number\tISBN\tverdict\tlx\tfailure\tISBN note\ttitle\tpublisher/date\tprice\tsource\trecords\r\n";
    for_each_row_fields(list, observer, [&text](const RowFields &row) {
        for (const std::string *field : {&row.number, &row.isbn, &row.verdict, &row.lx, &row.failure, &row.isbn_note,
                                         &row.title, &row.publication, &row.price, &row.target}) {
            text += details_field(*field);
            text += '\t';
        }
        text += row.records + "\r\n";
    });
    return text;
}

} // namespace lorvane::cli
