#include "cli/row_texts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "marc/iso2709_reader.h"
#include "marc/summary.h"
#include "text/encoding.h"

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
    const RunPlan &plan = observer.plan();
    // The columns a target run adds stand last, so every other column keeps its place.
    Text text = "number\tISBN\tverdict\tlx\tfailure\tISBN note\ttitle\tpublisher/date\tprice\tsource\trecords\r\n";
    marc::ParsedRecord parsed;
    for_each_row(list, observer, [&](RowId id, const ResultRow &row, std::size_t number) {
        const std::string lx = plan.report_lx(number);
        const auto cell = [&row](int column) {
            return details_field(gbk_to_utf8(row.cells[static_cast<std::size_t>(column)]));
        };
        // The bibliographic texts from the record itself: the list's GBK cells lack what GBK cannot
        // write.
        std::array<std::string, 3> facts = {cell(column::kTitle), cell(column::kPublication), cell(column::kPrice)};
        if (const Text &record = row.cells[column::kMarc]; !record.empty()) {
            marc::parse_record(record, parsed);
            marc::Summary summary = marc::summarize(parsed.record, marc::Charset::Utf8);
            facts = {details_field(std::move(summary.title)), details_field(std::move(summary.publication)),
                     details_field(std::move(summary.price))};
        }
        text += cell(column::kNumber) + '\t' + cell(column::kIsbn) + '\t' + cell(column::kResult) + '\t' + lx + '\t' +
                cell(column::kFailure) + '\t' + cell(column::kIsbnNote) + '\t' + facts[0] + '\t' + facts[1] + '\t' +
                facts[2] + '\t' + details_field(plan.details_source(number)) + '\t' +
                gbk_to_utf8(observer.records_note(id)) + "\r\n";
    });
    return text;
}

} // namespace lorvane::cli
