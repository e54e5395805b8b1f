#include "cli/sheet_files.h"

#include <charconv>

#include "cli/row_fields.h"
#include "cli/shown_path.h"
#include "platform/environment.h"
#include "sheets/cell_reference.h"
#include "sheets/isbn_column.h"
#include "sheets/result_tables.h"
#include "sheets/sheet_import.h"
#include "sheets/table_output.h"
#include "sheets/workbook.h"
#include "text/encoding.h"

namespace lorvane::cli {

class SheetInput {
public:
    explicit SheetInput(sheets::Workbook book) : workbook(std::move(book)) {}
    sheets::Workbook workbook;
    std::string file; // as the messages show it
    sheets::SheetChoice choice;
    std::vector<std::uint32_t> sheet_rows; // of the lines read, in order
    std::vector<sheets::SheetRowLink> links;
};

void SheetInputDelete::operator()(SheetInput *input) const
{
    delete input;
}

bool sheets_available()
{
    return true;
}

namespace {

// The result columns: the window's (the verdict and the record's title and price first; the
// reason of a failed lookup and the ISBN check say what to do about a row without one), then
// which catalogue or target answered and which of several records was taken.
std::vector<sheets::TableColumn> result_columns()
{
    std::vector<sheets::TableColumn> columns;
    for (const int column : sheets::kResultColumns)
        columns.push_back(sheets::list_table_column(column));
    columns.push_back({"查询来源"});
    columns.push_back({"记录说明"});
    return columns;
}

// A row's texts in the result columns' order.
void result_texts(const RowFields &row, std::vector<std::string> &texts)
{
    texts = {row.verdict, row.title, row.publication, row.price, row.failure, row.isbn_note, row.source, row.records};
}

std::string reason_text(const sheets::ReadFailure &failure)
{
    return gbk_to_utf8(failure.reason);
}

// A run's own table: the row's number and ISBN, then the result columns. Its number stays text,
// as lorvane-cli has always written it.
std::vector<sheets::TableColumn> run_columns()
{
    std::vector<sheets::TableColumn> columns = {sheets::list_table_column(column::kNumber),
                                                sheets::list_table_column(column::kIsbn)};
    columns.front().whole_numbers = false;
    for (sheets::TableColumn &column : result_columns())
        columns.push_back(std::move(column));
    return columns;
}

// A fixed creation time for the workbooks: SOURCE_DATE_EPOCH (seconds since 1970), which tools
// that write reproducible files follow, so that one run over the same list gives the same bytes
// again (the Windows check compares files). Unset or not such a number: the present.
std::optional<std::time_t> fixed_creation_time()
{
    const std::optional<std::string> text = platform::environment_variable("SOURCE_DATE_EPOCH");
    if (!text || text->empty() || text->size() > 12)
        return std::nullopt;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seconds);
    if (error != std::errc() || end != text->data() + text->size() || seconds < 0)
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

sheets::TableLayout run_layout()
{
    sheets::TableLayout layout = sheets::titled_table_layout("查询结果", run_columns());
    layout.created = fixed_creation_time();
    return layout;
}

// The run's rows as a table of their own: a title row, then one row per list row.
sheets::TableRows run_rows(const ResultList &list, const RunObserver &observer)
{
    return sheets::titled_table_rows(run_columns(), [&list, &observer](const sheets::RowTextsSink &sink) {
        std::vector<std::string> texts;
        for_each_row_fields(list, observer, [&](const RowFields &row) {
            result_texts(row, texts);
            texts.insert(texts.begin(), {row.number, row.isbn});
            sink(texts);
        });
    });
}

} // namespace

SheetInputPtr read_sheet_input(const LookupOptions &options, Text &lines, std::FILE *err)
{
    const std::string file = shown(options.isbn_file);
    sheets::ReadFailure failure;
    std::optional<sheets::Workbook> workbook = sheets::Workbook::open_file(options.isbn_file, failure);
    if (!workbook) {
        std::fprintf(err, "lorvane-cli: cannot read %s: %s\n", file.c_str(), reason_text(failure).c_str());
        return nullptr;
    }
    SheetInputPtr input(new SheetInput(std::move(*workbook)));
    input->file = file;
    const sheets::Workbook &book = input->workbook;
    sheets::SheetChoice &choice = input->choice;
    if (options.sheet) {
        const std::optional<std::size_t> sheet = book.sheet_index(*options.sheet);
        if (!sheet) {
            std::string names;
            for (const std::string &name : book.sheet_names())
                names += (names.empty() ? "" : ", ") + name;
            std::fprintf(err, "lorvane-cli: %s has no sheet named '%s' (its sheets: %s)\n", file.c_str(),
                         options.sheet->c_str(), names.c_str());
            return nullptr;
        }
        choice.sheet = *sheet;
    }
    bool read = true;
    if (options.column) {
        if (!sheets::choose_column(book, choice.sheet, *options.column, choice, failure)) {
            read = false;
            if (failure.reason.empty())
                std::fprintf(err, "lorvane-cli: %s has no column '%s' (give its number, its letters or its title)\n",
                             file.c_str(), options.column->c_str());
        }
    } else if (const auto guess = sheets::find_isbn_column(book, choice.sheet, failure)) {
        if (!guess->column) {
            std::fprintf(err, "lorvane-cli: no ISBN column found in %s: name it with --column\n", file.c_str());
            return nullptr;
        }
        choice.column = *guess->column;
        choice.header_row = guess->header_row;
    } else {
        read = false;
    }
    std::optional<sheets::SheetIsbns> isbns;
    if (read)
        isbns = sheets::collect_isbns(book, choice, failure);
    if (!isbns) {
        if (!failure.reason.empty())
            std::fprintf(err, "lorvane-cli: cannot read %s: %s\n", file.c_str(), reason_text(failure).c_str());
        return nullptr;
    }
    std::fprintf(err, "lorvane-cli: %s%s%s: ISBN column %s, data below row %u, %zu rows\n", file.c_str(),
                 book.format() == sheets::SheetFormat::Xlsx ? ", sheet " : "",
                 book.format() == sheets::SheetFormat::Xlsx ? book.sheet_names()[choice.sheet].c_str() : "",
                 sheets::column_letters(choice.column).c_str(), choice.header_row, isbns->sheet_rows.size());
    lines = std::move(isbns->lines);
    input->sheet_rows = std::move(isbns->sheet_rows);
    return input;
}

void link_sheet_rows(SheetInput &input, const ResultList &list)
{
    const std::vector<RowId> ids = list.row_ids();
    input.links.clear();
    // A kept run's rows are those of the same lines; anything else would link the wrong rows.
    if (ids.size() != input.sheet_rows.size())
        return;
    for (std::size_t i = 0; i < ids.size(); ++i)
        input.links.push_back({ids[i], input.sheet_rows[i]});
}

bool write_xlsx_output(const ResultList &list, const RunObserver &observer, const SheetInput *input,
                       const std::filesystem::path &path, std::FILE *err)
{
    std::optional<sheets::ReadFailure> failure;
    bool written = false;
    if (input == nullptr || input->workbook.format() != sheets::SheetFormat::Xlsx) {
        written = sheets::write_xlsx_table(path, run_layout(), run_rows(list, observer), failure);
    } else {
        const auto texts = [&list, &observer, fields = RowFields()](RowId id, std::vector<std::string> &row) mutable {
            if (!read_row_fields(list, observer, id, fields))
                return false;
            result_texts(fields, row);
            return true;
        };
        sheets::ReadFailure read;
        if (auto table =
                sheets::order_list_table(input->workbook, input->choice, input->links, result_columns(), texts, read)) {
            table->layout.created = fixed_creation_time();
            written = sheets::write_xlsx_table(path, table->layout, table->rows, failure);
        } else {
            failure = std::move(read);
        }
    }
    if (failure)
        std::fprintf(err, "lorvane-cli: cannot read %s again: %s\n", input->file.c_str(),
                     reason_text(*failure).c_str());
    return written;
}

bool write_csv_output(const ResultList &list, const RunObserver &observer, const std::filesystem::path &path,
                      std::FILE *)
{
    std::optional<sheets::ReadFailure> failure;
    return sheets::write_csv_table(path, run_layout(), run_rows(list, observer), failure);
}

} // namespace lorvane::cli
