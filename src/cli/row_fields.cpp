/*
 * Builds one row's UTF-8 texts from a result-list row and the run observer's facts about it, and
 * walks a list to pass each row's texts to a caller. The GBK cells are converted first. When the
 * row carries a MARC record, the record's summary replaces the title, publication and price.
 * for_each_row_fields reuses one RowFields for every row, so a visitor must copy whatever it
 * keeps.
 */
#include "cli/row_fields.h"

#include <optional>

#include "marc/iso2709_reader.h"
#include "marc/summary.h"
#include "text/encoding.h"

namespace lorvane::cli {

bool read_row_fields(const ResultList &list, const RunObserver &observer, RowId id, RowFields &fields)
{
    const RunPlan &plan = observer.plan();
    const std::optional<ResultRow> row = list.row_by_id(id);
    if (!row)
        return false;
    // The result is 0 when no source answered the row; report_lx and details_source then return
    // empty text, and the source label below is guarded the same way.
    const std::size_t number = observer.answered_by(id);
    const auto cell = [&row](int column) { return gbk_to_utf8(row->cells[static_cast<std::size_t>(column)]); };
    fields.id = id;
    fields.number = cell(column::kNumber);
    fields.isbn = cell(column::kIsbn);
    fields.verdict = cell(column::kResult);
    fields.lx = plan.report_lx(number);
    fields.failure = cell(column::kFailure);
    fields.isbn_note = cell(column::kIsbnNote);
    fields.title = cell(column::kTitle);
    fields.publication = cell(column::kPublication);
    fields.price = cell(column::kPrice);
    // The bibliographic texts from the record itself: the list's GBK cells lack what GBK cannot
    // write.
    if (const Text &record = row->cells[column::kMarc]; !record.empty()) {
        marc::ParsedRecord parsed;
        marc::parse_record(record, parsed);
        marc::Summary summary = marc::summarize(parsed.record, marc::Charset::Utf8);
        fields.title = std::move(summary.title);
        fields.publication = std::move(summary.publication);
        fields.price = std::move(summary.price);
    }
    fields.target = plan.details_source(number);
    // The number is checked against plan.size() first because source() indexes with at(), which
    // throws for 0 or for a number past the end.
    fields.source = number == 0 || number > plan.size() ? std::string() : plan.source(number).label();
    fields.records = gbk_to_utf8(observer.records_note(id));
    return true;
}

void for_each_row_fields(const ResultList &list, const RunObserver &observer,
                         const std::function<void(const RowFields &)> &visit)
{
    RowFields fields;
    for (const RowId id : list.row_ids()) {
        if (read_row_fields(list, observer, id, fields))
            visit(fields);
    }
}

} // namespace lorvane::cli
