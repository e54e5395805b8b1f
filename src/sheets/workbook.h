#pragma once
// An order list as it came: an .xlsx workbook or a CSV/TSV file, opened from its bytes and read
// sheet by sheet, row by row. The bytes stay with the object (a workbook compressed, a CSV file
// as UTF-8 text) so that the rows can be read again for an export without the file.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_types.h"

namespace lorvane::sheets {

enum class SheetFormat { Xlsx, Csv, Tsv };

// The format a file's name says (".xlsx", ".csv", ".tsv", in any case); nullopt for others.
std::optional<SheetFormat> sheet_format_of(const std::filesystem::path &path);

class Workbook final {
public:
    // Opens `bytes` as `format`. Nullopt with `failure` set when they are no such file or break
    // its bounds (sheet_limits.h).
    static std::optional<Workbook> open(std::string bytes, SheetFormat format, ReadFailure &failure);
    // Reads and opens the file at `path` in the format its name says.
    static std::optional<Workbook> open_file(const std::filesystem::path &path, ReadFailure &failure);

    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    SheetFormat format() const;
    // The sheets' names (UTF-8) in the workbook's order; a CSV file has one sheet named "".
    const std::vector<std::string> &sheet_names() const;
    // The index of the sheet called `name`; nullopt when there is none.
    std::optional<std::size_t> sheet_index(std::string_view name) const;

    // Hands each non-empty row of sheet `sheet` to `visit` in sheet order (sheet_types.h). A
    // failure means the rows handed out so far must be discarded. One thread at a time.
    std::optional<ReadFailure> read_rows(std::size_t sheet, const RowVisitor &visit) const;

private:
    struct State;
    explicit Workbook(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace lorvane::sheets
