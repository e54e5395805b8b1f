// .xlsx workbooks: the container, the relationships, the shared strings and the sheet streamed,
// with the rows' promises of sheet_checks.h. The first byte chooses the input's form: the raw
// bytes of a workbook (the container itself fuzzed), or the texts of its parts ("|||" between
// sheet, shared strings, workbook and the workbook's relationships), packed here into a
// well-formed container so the fuzzer reaches the XML without having to build a zip file.
#include <zip.h>

#include "fuzz/sheet_checks.h"

namespace {

constexpr std::string_view kRootRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
constexpr std::string_view kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"S\" "
    "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
constexpr std::string_view kWorkbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

// A zip container of `parts` (name, content), made in memory.
std::string container(const std::vector<std::pair<const char *, std::string_view>> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &[name, content] : parts) {
        zip_source_t *source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        for (zip_int64_t got; (got = zip_source_read(buffer, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    std::string bytes;
    if (input.flag()) {
        bytes = std::string(input.rest());
    } else {
        const std::string_view sheet = input.text();
        const std::string_view strings = input.text();
        std::string_view workbook = input.text();
        std::string_view relationships = input.text();
        bytes =
            container({{"_rels/.rels", kRootRelationships},
                       {"xl/workbook.xml", workbook.empty() ? kWorkbook : workbook},
                       {"xl/_rels/workbook.xml.rels", relationships.empty() ? kWorkbookRelationships : relationships},
                       {"xl/sharedStrings.xml", strings},
                       {"xl/worksheets/sheet1.xml", sheet}});
    }
    sheets::ReadFailure failure;
    const auto workbook = sheets::Workbook::open(std::move(bytes), sheets::SheetFormat::Xlsx, failure);
    if (!workbook) {
        fuzz::check(!failure.reason.empty(), "a refusal has a reason");
        return 0;
    }
    fuzz::check(!workbook->sheet_names().empty(), "a workbook that opens has a sheet");
    fuzz::check_sheets(*workbook);
    return 0;
}
