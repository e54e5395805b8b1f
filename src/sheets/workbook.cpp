/*
 * Opens an order list from its bytes and later hands its rows out on request. open checks the
 * size, then either decodes a CSV or TSV text and picks its separator, or opens the zip container
 * and reads the workbook's structure, shared strings and date styles. Each step that fails leaves
 * its own reason in failure. Everything lives in one heap State, so moving a Workbook moves only
 * the pointer, and read_rows reads from what State keeps, by format.
 */
#include "sheets/workbook.h"

#include "platform/files.h"
#include "sheets/csv_reader.h"
#include "sheets/shared_strings.h"
#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"
#include "sheets/xlsx_sheet.h"
#include "sheets/xlsx_structure.h"
#include "sheets/zip_archive.h"
#include "text/text.h"

namespace lorvane::sheets {

struct Workbook::State {
    SheetFormat format = SheetFormat::Xlsx;
    // names and, for a workbook, parts run in parallel: parts[i] is the worksheet part of
    // names[i].
    std::vector<std::string> names;
    // A workbook: its compressed bytes, the container over them, its sheets and strings.
    std::string bytes;
    std::optional<ZipArchive> archive;
    std::vector<std::string> parts;
    std::optional<SharedStrings> strings;
    std::optional<DateStyles> styles;
    DateSystem date_system = DateSystem::From1900;
    // A CSV file: its text and separator.
    std::string utf8;
    char separator = ',';
};

std::optional<SheetFormat> sheet_format_of(const std::filesystem::path &path)
{
    const std::string extension = path.extension().string();
    if (equals_ignoring_case(extension, ".xlsx"))
        return SheetFormat::Xlsx;
    if (equals_ignoring_case(extension, ".csv"))
        return SheetFormat::Csv;
    if (equals_ignoring_case(extension, ".tsv"))
        return SheetFormat::Tsv;
    return std::nullopt;
}

Workbook::Workbook(std::unique_ptr<State> state) : state_(std::move(state)) {}
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;
Workbook::~Workbook() = default;

std::optional<Workbook> Workbook::open(std::string bytes, SheetFormat format, ReadFailure &failure)
{
    if (bytes.size() > limits::kMaxFileBytes) {
        failure = ReadFailure{Text(texts::kFileTooLarge)};
        return std::nullopt;
    }
    auto state = std::make_unique<State>();
    state->format = format;
    // CSV and TSV differ only in the separator detect_separator falls back on. The file gets one
    // sheet with an empty name, so index 0 passes the check in read_rows.
    if (format != SheetFormat::Xlsx) {
        std::optional<CsvText> text = decode_csv(bytes, failure);
        if (!text)
            return std::nullopt;
        state->utf8 = std::move(text->utf8);
        state->separator = detect_separator(state->utf8, format == SheetFormat::Tsv ? '\t' : ',');
        state->names.emplace_back();
        return Workbook(std::move(state));
    }
    // The bytes move into State before the container is opened over them, so the container sees
    // the copy that stays with the object.
    state->bytes = std::move(bytes);
    state->archive = ZipArchive::open(state->bytes, failure);
    if (!state->archive)
        return std::nullopt;
    std::optional<XlsxStructure> structure = read_xlsx_structure(*state->archive, failure);
    if (!structure)
        return std::nullopt;
    state->strings = SharedStrings::read(*state->archive, structure->shared_strings, failure);
    if (!state->strings)
        return std::nullopt;
    state->styles = DateStyles::read(*state->archive, structure->styles, failure);
    if (!state->styles)
        return std::nullopt;
    state->date_system = structure->date_system;
    for (SheetEntry &sheet : structure->sheets) {
        state->names.push_back(std::move(sheet.name));
        state->parts.push_back(std::move(sheet.part));
    }
    return Workbook(std::move(state));
}

std::optional<Workbook> Workbook::open_file(const std::filesystem::path &path, ReadFailure &failure)
{
    const std::optional<SheetFormat> format = sheet_format_of(path);
    // Asked before the read: a file beyond the bound is never taken into memory.
    if (const std::optional<std::uint64_t> size = platform::regular_file_size(path);
        format && size && *size > limits::kMaxFileBytes) {
        failure = ReadFailure{Text(texts::kFileTooLarge)};
        return std::nullopt;
    }
    std::optional<std::string> bytes = platform::read_whole_file(path);
    // An unknown extension and an unreadable file both give the same reason.
    if (!format || !bytes) {
        failure = ReadFailure{Text(texts::kCannotRead)};
        return std::nullopt;
    }
    return open(std::move(*bytes), *format, failure);
}

SheetFormat Workbook::format() const
{
    return state_->format;
}

const std::vector<std::string> &Workbook::sheet_names() const
{
    return state_->names;
}

std::optional<std::size_t> Workbook::sheet_index(std::string_view name) const
{
    // Names are compared byte for byte; with duplicate names, the first index wins.
    for (std::size_t i = 0; i < state_->names.size(); ++i) {
        if (state_->names[i] == name)
            return i;
    }
    return std::nullopt;
}

std::optional<ReadFailure> Workbook::read_rows(std::size_t sheet, const RowVisitor &visit) const
{
    // names has one entry for a CSV file and one per worksheet for a workbook, so passing this
    // check keeps parts[sheet] below in range.
    if (sheet >= state_->names.size())
        return ReadFailure{Text(texts::kNoSheets)};
    if (state_->format != SheetFormat::Xlsx)
        return read_csv_rows(state_->utf8, state_->separator, visit);
    return read_xlsx_sheet(*state_->archive, state_->parts[sheet], *state_->strings, *state_->styles,
                           state_->date_system, visit);
}

} // namespace lorvane::sheets
