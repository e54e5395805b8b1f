// CSV and TSV files: the decoding (byte-order marks, UTF-8 or GBK), the separator's detection and
// the RFC 4180 records, with the rows' promises of sheet_checks.h; a field quoted by the writer
// reads back as the same text.
#include "fuzz/sheet_checks.h"
#include "sheets/csv_reader.h"
#include "sheets/table_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const bool tsv = input.flag();
    const std::string_view bytes = input.rest();
    sheets::ReadFailure failure;
    const auto workbook =
        sheets::Workbook::open(std::string(bytes), tsv ? sheets::SheetFormat::Tsv : sheets::SheetFormat::Csv, failure);
    if (!workbook) {
        fuzz::check(!failure.reason.empty(), "a refusal has a reason");
        return 0;
    }
    fuzz::check_sheets(*workbook);

    // One field written as the CSV writer writes it reads back whole.
    const std::string_view field = bytes.substr(0, std::min<std::size_t>(bytes.size(), 200));
    if (field.find('\0') == std::string_view::npos && !field.empty() && field.find_first_not_of("\r\n") != 0) {
        std::string text;
        sheets::append_csv_field(text, field);
        std::string back;
        const auto read = sheets::read_csv_rows(text, ',', [&back](const sheets::SheetRow &row) {
            back = std::string(sheets::cell_text(row, 0));
            return false;
        });
        fuzz::check(!read && back == field, "a written field reads back");
    }
    return 0;
}
