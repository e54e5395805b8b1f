/*
 * Reads the input file, either as a spreadsheet's ISBN column or as raw bytes. It then fills the
 * list from the kept run when --store holds these rows, or by a plain import, and links the
 * spreadsheet rows to the list last.
 */
#include "cli/lookup_import.h"

#include <optional>

#include "cli/shown_path.h"
#include "text/encoding.h"
#include "worklist/file_io.h"
#include "worklist/import.h"

namespace lorvane::cli {

bool import_input(const LookupOptions &options, const RunPlan &plan, ResultList &list, std::unique_ptr<KeptRun> &kept,
                  SheetInputPtr &sheet, std::FILE *err)
{
    std::optional<Bytes> bytes;
    if (is_sheet_input(options.isbn_file)) {
        Text lines;
        sheet = read_sheet_input(options, lines, err);
        if (!sheet)
            return false;
        bytes = std::move(lines);
    } else {
        bytes = read_whole_file(options.isbn_file);
    }
    if (!bytes) {
        std::fprintf(err, "lorvane-cli: cannot read %s\n", shown(options.isbn_file).c_str());
        return false;
    }
    if (options.store_file) {
        kept = std::make_unique<KeptRun>(*options.store_file, err);
        // A refused store stops the command before anything is imported.
        if (kept->refused())
            return false;
    }
    ImportOutcome imported;
    if (kept)
        imported.rows = kept->load(list, *bytes, plan);
    // Without a store, or when load() finds no rows, the input is imported directly, and that
    // import's message explains an empty input below.
    if (imported.rows == 0)
        imported = import_isbn_bytes(list, std::move(bytes));
    if (imported.rows == 0) {
        if (sheet)
            std::fprintf(err, "lorvane-cli: %s: no data row has a cell in the ISBN column\n",
                         shown(options.isbn_file).c_str());
        else
            std::fprintf(err, "lorvane-cli: %s: %s (the file is empty or begins with a zero byte)\n",
                         shown(options.isbn_file).c_str(), gbk_to_utf8(imported.message.text).c_str());
        return false;
    }
    // Linking comes after the list has its final rows, whether kept or fresh.
    if (sheet)
        link_sheet_rows(*sheet, list);
    return true;
}

} // namespace lorvane::cli
