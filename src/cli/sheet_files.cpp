#include "cli/sheet_files.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "cli/row_fields.h"
#include "cli/shown_path.h"
#include "platform/environment.h"
#include "sheets/cell_reference.h"
#include "sheets/isbn_column.h"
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

using sheets::ColumnKind;

// The result columns, each with its title and the field it shows. A cataloguer reads the
// verdict and the record's title and price first; the reason of a failed lookup and the ISBN
// check say what to do about a row without one.
struct ResultColumn {
    const char *title;
    std::string RowFields::*field;
    ColumnKind kind;
};
constexpr std::array<ResultColumn, 8> kResultColumns = {{
    {"结果", &RowFields::verdict, ColumnKind::Text},
    {"商品名称", &RowFields::title, ColumnKind::Text},
    {"出版社/日期", &RowFields::publication, ColumnKind::Text},
    {"定价", &RowFields::price, ColumnKind::Price},
    {"失败原因", &RowFields::failure, ColumnKind::Text},
    {"ISBN校验", &RowFields::isbn_note, ColumnKind::Text},
    {"查询来源", &RowFields::source, ColumnKind::Text},
    {"记录说明", &RowFields::records, ColumnKind::Text},
}};
// A run's own table puts the row's number and ISBN before them.
constexpr std::size_t kLeadColumns = 2;

std::string reason_text(const sheets::ReadFailure &failure)
{
    return gbk_to_utf8(failure.reason);
}

// The run's rows as a table of their own: a title row, then one row per list row.
sheets::TableRows run_rows(const ResultList &list, const RunObserver &observer)
{
    return [&list, &observer](const sheets::RowVisitor &sink) -> std::optional<sheets::ReadFailure> {
        std::vector<sheets::Cell> cells;
        cells.push_back({0, "序号"});
        cells.push_back({1, "ISBN"});
        for (std::size_t i = 0; i < kResultColumns.size(); ++i)
            cells.push_back({static_cast<std::uint32_t>(kLeadColumns + i), kResultColumns[i].title});
        sink(sheets::SheetRow{1, cells});
        std::uint32_t number = 1;
        for_each_row_fields(list, observer, [&](const RowFields &row) {
            cells.clear();
            cells.push_back({0, row.number});
            cells.push_back({1, row.isbn});
            for (std::size_t i = 0; i < kResultColumns.size(); ++i)
                cells.push_back({static_cast<std::uint32_t>(kLeadColumns + i), row.*kResultColumns[i].field});
            sink(sheets::SheetRow{++number, cells});
        });
        return std::nullopt;
    };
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
    sheets::TableLayout layout;
    layout.created = fixed_creation_time();
    layout.sheet_name = "查询结果";
    layout.kinds = {ColumnKind::Text, ColumnKind::Isbn};
    for (const ResultColumn &column : kResultColumns)
        layout.kinds.push_back(column.kind);
    return layout;
}

// The order list given back: every row of its sheet in sheet order, its own cells first, then
// the result columns of the list row it gave (titles on its header row).
sheets::TableRows order_list_rows(const ResultList &list, const RunObserver &observer, const SheetInput &input,
                                  std::uint32_t first_result_column)
{
    return [&list, &observer, &input, first_result_column](const sheets::RowVisitor &sink) {
        std::vector<sheets::Cell> cells;
        RowFields fields;
        auto link = input.links.begin();
        return input.workbook.read_rows(input.choice.sheet, [&](const sheets::SheetRow &row) {
            cells.assign(row.cells.begin(), row.cells.end());
            while (link != input.links.end() && link->sheet_row < row.number)
                ++link;
            if (row.number == input.choice.header_row) {
                for (std::size_t i = 0; i < kResultColumns.size(); ++i)
                    cells.push_back({first_result_column + static_cast<std::uint32_t>(i), kResultColumns[i].title});
            } else if (link != input.links.end() && link->sheet_row == row.number &&
                       read_row_fields(list, observer, link->row, fields)) {
                for (std::size_t i = 0; i < kResultColumns.size(); ++i)
                    cells.push_back(
                        {first_result_column + static_cast<std::uint32_t>(i), fields.*kResultColumns[i].field});
            }
            return sink(sheets::SheetRow{row.number, cells});
        });
    };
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
        // The result columns stand right of the sheet's last used column.
        std::uint32_t columns = 0;
        failure = input->workbook.read_rows(input->choice.sheet, [&columns](const sheets::SheetRow &row) {
            columns = std::max(columns, row.cells.back().column + 1);
            return true;
        });
        sheets::TableLayout layout;
        layout.created = fixed_creation_time();
        layout.sheet_name = input->workbook.sheet_names()[input->choice.sheet];
        layout.kinds.assign(columns, ColumnKind::Text);
        if (input->choice.column < columns)
            layout.kinds[input->choice.column] = ColumnKind::Isbn;
        for (const ResultColumn &column : kResultColumns)
            layout.kinds.push_back(column.kind);
        if (!failure)
            written = sheets::write_xlsx_table(path, layout, order_list_rows(list, observer, *input, columns), failure);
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
