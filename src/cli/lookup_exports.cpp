/*
 * Writes each output file of the lookup command from one table of path and writer pairs, in a
 * fixed order. The cell writers check the hit or miss rows and then export the checked rows'
 * column, so the check state passes from one writer to the next. The record files join the hit
 * rows' MARC cells through a form function, and the text, xlsx and csv writers take the whole list
 * along with the observer.
 */
#include "cli/lookup_exports.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "cli/row_texts.h"
#include "cli/shown_path.h"
#include "marc/record_files.h"
#include "worklist/commands.h"
#include "worklist/export.h"
#include "worklist/file_io.h"
#include "worklist/result_classification.h"

namespace lorvane::cli {
namespace {

using Path = std::filesystem::path;

// The checked rows' `column` to `path` by the export rules (cell + CR LF, list order), the file
// replaced only once the new content is written whole.
bool export_checked(const ResultList &list, int column, const Path &path)
{
    // The dialog callback answers every request with `path`, so the export never asks where to
    // write.
    const ChooseFile to_path = [&path](const FileDialogRequest &) { return std::optional(path); };
    return write_checked_cells(list, column, path.filename().string(), to_path).written;
}

// The records of the hit rows as one file made by `form`.
bool export_hit_records(ResultList &list, Text (*form)(std::span<const std::string_view>), const Path &path)
{
    // Checking the hits here keeps the records file independent of what the previous writer left
    // checked.
    select_hits(list);
    const CellsSnapshot records = list.checked_cells(column::kMarc);
    return replace_file_contents(path, form(records.cells()));
}

struct Output {
    // A reference into the options, valid while write_outputs runs.
    const std::optional<Path> &path;
    std::function<bool(const Path &)> write;
};

} // namespace

bool write_outputs(ResultList &list, const LookupOptions &options, const RunObserver &observer, const SheetInput *sheet,
                   std::FILE *err)
{
    const auto hit_cells = [&list](int column) {
        return [&list, column](const Path &path) {
            select_hits(list);
            return export_checked(list, column, path);
        };
    };
    const auto miss_cells = [&list](int column) {
        return [&list, column](const Path &path) {
            select_misses(list);
            return export_checked(list, column, path);
        };
    };
    const auto hit_records = [&list](Text (*form)(std::span<const std::string_view>)) {
        return [&list, form](const Path &path) { return export_hit_records(list, form, path); };
    };
    const auto row_text = [&list, &observer](Text (*text)(const ResultList &, const RunObserver &)) {
        return [&list, &observer, text](const Path &path) { return replace_file_contents(path, text(list, observer)); };
    };
    // In this order: the rows the last checking file leaves checked are the ones the kept list keeps.
    const auto xlsx = [&list, &observer, sheet, err](const Path &path) {
        return write_xlsx_output(list, observer, sheet, path, err);
    };
    const auto csv = [&list, &observer, err](const Path &path) { return write_csv_output(list, observer, path, err); };
    const std::array<Output, 9> outputs = {{
        {options.marc_file, hit_cells(column::kMarc)},
        {options.isbn_out, hit_cells(column::kIsbn)},
        {options.misses_file, miss_cells(column::kIsbn)},
        {options.report_file, row_text(&report_text)},
        {options.marcxml_file, hit_records(&marc::marcxml_collection)},
        {options.mrk_file, hit_records(&marc::mnemonic_file)},
        {options.details_file, row_text(&details_text)},
        {options.xlsx_file, xlsx},
        {options.csv_file, csv},
    }};
    bool written = true;
    // An output whose path is not set is skipped; a failed write is reported and the loop goes on,
    // so one failure does not stop the later files.
    for (const Output &output : outputs) {
        if (output.path && !output.write(*output.path)) {
            std::fprintf(err, "lorvane-cli: cannot write %s\n", shown(*output.path).c_str());
            written = false;
        }
    }
    // True only when every requested file was written; if no files were asked for, the result is
    // true.
    return written;
}

} // namespace lorvane::cli
