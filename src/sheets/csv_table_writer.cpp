#include "platform/files.h"
#include "sheets/date_cells.h"
#include "sheets/table_output.h"
#include "text/encoding.h"

namespace lorvane::sheets {

bool write_csv_table(const std::filesystem::path &path, const TableLayout &layout, const TableRows &rows,
                     std::optional<ReadFailure> &failure)
{
    // UTF-8 with a byte-order mark: without it Excel reads the file in the system's code page.
    std::string text(kUtf8ByteOrderMark);
    std::uint32_t written_rows = 0;
    failure = rows([&](const SheetRow &row) {
        // Rows and columns the table skips stay empty, so each cell keeps its place.
        for (; written_rows + 1 < row.number; ++written_rows)
            text += "\r\n";
        std::uint32_t column = 0;
        for (const Cell &cell : row.cells) {
            for (; column < cell.column; ++column)
                text += ',';
            // A date as a calendar writes it (the ISBN column keeps its stored value).
            const bool date = cell.number && cell.date != DateSystem::None &&
                              !(cell.column < layout.kinds.size() && layout.kinds[cell.column] == ColumnKind::Isbn);
            const std::optional<CalendarTime> time = date ? calendar_time(cell.text, cell.date) : std::nullopt;
            append_csv_field(text, time ? calendar_text(*time) : cell_for_spreadsheet(cell.text));
        }
        text += "\r\n";
        ++written_rows;
        return true;
    });
    if (failure)
        return false;
    return platform::replace_file(path, text, platform::FileAccess::KeepExisting);
}

} // namespace lorvane::sheets
