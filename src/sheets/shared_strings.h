#pragma once
// A workbook's shared strings table: every text in one buffer, found by index. Cells keep the
// index and read the text from here (a text used by many cells is never copied per cell).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_types.h"
#include "sheets/zip_archive.h"

namespace lorvane::sheets {

class SharedStrings final {
public:
    // The table of part `name` (an empty table when `name` is empty: a workbook of numbers
    // only has none). Rich-text runs are joined; phonetic runs (<rPh>) are left out.
    static std::optional<SharedStrings> read(const ZipArchive &archive, std::string_view name, ReadFailure &failure);

    std::size_t size() const { return starts_.size(); }
    // The text at `index`; nullopt past the table.
    std::optional<std::string_view> at(std::uint64_t index) const;

private:
    std::string texts_;
    std::vector<std::uint32_t> starts_; // start of each text in texts_; each runs to the next
    friend class SharedStringsHandler;
};

} // namespace lorvane::sheets
