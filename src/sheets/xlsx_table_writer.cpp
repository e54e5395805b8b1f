#include <array>
#include <charconv>
#include <cmath>
#include <xlsxwriter.h>

#include "platform/files.h"
#include "platform/paths.h"
#include "sheets/date_cells.h"
#include "sheets/number_text.h"
#include "sheets/table_output.h"

namespace lorvane::sheets {
namespace {

// Excel's rules for a sheet's name: at most 31 characters, none of []:*?/\ .
std::string sheet_name(std::string_view wanted)
{
    std::string name;
    std::size_t characters = 0;
    for (const char c : wanted) {
        if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos)
            continue;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 31)
            break;
        name += c;
    }
    return name.empty() ? std::string("Sheet1") : name;
}

// The formats of date cells given back: the date, the date with its time, a time alone. Made on
// first use, so that a table without dates has none.
class DateFormats {
public:
    explicit DateFormats(lxw_workbook *workbook) : workbook_(workbook) {}
    lxw_format *of(const CalendarTime &time)
    {
        const std::size_t kind = time.time_only ? 2 : time.seconds != 0 ? 1 : 0;
        static constexpr std::array<const char *, 3> kCodes = {"yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss"};
        if (formats_[kind] == nullptr) {
            formats_[kind] = workbook_add_format(workbook_);
            if (formats_[kind] != nullptr)
                format_set_num_format(formats_[kind], kCodes[kind]);
        }
        return formats_[kind];
    }

private:
    lxw_workbook *workbook_;
    std::array<lxw_format *, 3> formats_{};
};

struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

// Writes the table into a workbook at `file`; false when the library or the source fails.
bool write_workbook(const std::string &file, const TableLayout &layout, const TableRows &rows,
                    std::optional<ReadFailure> &failure)
{
    lxw_workbook_options options{};
    // Rows go to the file as they come (they come in order), so memory does not grow with them.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(file.c_str(), &options));
    if (!workbook)
        return false;
    if (layout.created) {
        lxw_doc_properties properties{};
        properties.created = *layout.created;
        if (workbook_set_properties(workbook.get(), &properties) != LXW_NO_ERROR)
            return false;
    }
    const std::string name = sheet_name(layout.sheet_name);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), name.c_str());
    lxw_format *text = workbook_add_format(workbook.get());
    lxw_format *price = workbook_add_format(workbook.get());
    if (sheet == nullptr || text == nullptr || price == nullptr)
        return false;
    format_set_num_format(text, "@");
    format_set_num_format(price, "0.00");
    worksheet_ignore_errors(sheet, LXW_IGNORE_NUMBER_STORED_AS_TEXT, "A1:XFD1048576");
    DateFormats dates(workbook.get());

    bool written = true;
    std::string cell;
    failure = rows([&](const SheetRow &row) {
        for (const Cell &source : row.cells) {
            const ColumnKind kind =
                source.column < layout.kinds.size() ? layout.kinds[source.column] : ColumnKind::Text;
            const lxw_row_t at_row = row.number - 1;
            const auto at_column = static_cast<lxw_col_t>(source.column);
            lxw_error error = LXW_NO_ERROR;
            // A date of the order list stays a date (the ISBN column keeps its stored value).
            const bool date = source.number && source.date != DateSystem::None && kind != ColumnKind::Isbn;
            const std::optional<CalendarTime> time = date ? calendar_time(source.text, source.date) : std::nullopt;
            if (time) {
                lxw_format *format = dates.of(*time);
                const std::optional<double> serial = serial_from_1900(source.text, source.date);
                if (format == nullptr || !serial ||
                    worksheet_write_number(sheet, at_row, at_column, *serial, format) != LXW_NO_ERROR) {
                    written = false;
                    return false;
                }
                continue;
            }
            const std::optional<double> amount = kind == ColumnKind::Price ? price_amount(source.text)
                                                 : source.number && kind != ColumnKind::Isbn
                                                     ? stored_number(source.text)
                                                     : std::nullopt;
            if (amount) {
                error = worksheet_write_number(sheet, at_row, at_column, *amount,
                                               kind == ColumnKind::Price ? price : nullptr);
            } else {
                cell = cell_for_spreadsheet(source.text);
                if (!cell.empty())
                    error = worksheet_write_string(sheet, at_row, at_column, cell.c_str(),
                                                   kind == ColumnKind::Isbn ? text : nullptr);
            }
            if (error != LXW_NO_ERROR) {
                written = false;
                return false;
            }
        }
        return true;
    });
    // Closing writes the file; the library frees the workbook whether or not that succeeds.
    const lxw_error closed = workbook_close(workbook.release());
    return written && !failure && closed == LXW_NO_ERROR;
}

} // namespace

bool write_xlsx_table(const std::filesystem::path &path, const TableLayout &layout, const TableRows &rows,
                      std::optional<ReadFailure> &failure)
{
    // The library writes the file by its name itself (through fopen): into the replacement's
    // temporary file, named as fopen reads names.
    return platform::replace_file_by_name(
        path,
        [&](const std::filesystem::path &temporary) {
            const std::optional<std::string> name = platform::narrow_file_name(temporary);
            return name && write_workbook(*name, layout, rows, failure);
        },
        platform::FileAccess::KeepExisting);
}

} // namespace lorvane::sheets
