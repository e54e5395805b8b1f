#pragma once
// How a workbook's parts find each other: the package relationships name the workbook part,
// its relationships name the sheets and the shared strings. No path is taken for granted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_types.h"
#include "sheets/zip_archive.h"

namespace lorvane::sheets {

struct SheetEntry {
    std::string name; // UTF-8, as the workbook names the sheet
    std::string part; // its part in the container
};

struct XlsxStructure {
    std::vector<SheetEntry> sheets;                // in the workbook's order
    std::string shared_strings;                    // its part; empty when the workbook has none
    std::string styles;                            // its part; empty when the workbook has none
    DateSystem date_system = DateSystem::From1900; // the day its date serials count from
};

std::optional<XlsxStructure> read_xlsx_structure(const ZipArchive &archive, ReadFailure &failure);

// The part a relationship's `target` names from part `source` ("xl/workbook.xml" and
// "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml"; "/xl/x.xml" is absolute; ".." steps
// out). Empty when it would leave the container.
std::string resolve_part(std::string_view source, std::string_view target);

} // namespace lorvane::sheets
