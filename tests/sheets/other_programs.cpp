/*
 * Runs outside programs for the spreadsheet tests. Each public function builds an argument list
 * for Debian's python3 running the make_workbooks.py fixture, or for xlsx2csv, and passes it to
 * run_or_throw, which returns the program's standard output.
 */
#include "sheets/other_programs.h"

#include <stdexcept>

#include "cli/cli_process.h"
#include "support/test_paths.h"

namespace lorvane::test {
namespace {

// Debian's interpreter, whose openpyxl the setup installs (not whichever python3 comes first).
constexpr const char *kPython = "/usr/bin/python3";

// Runs the program in the temporary folder. Any nonzero exit becomes a runtime_error carrying the
// program's standard error text, so a test fails loudly instead of comparing against empty output.
std::string run_or_throw(const std::string &program, const std::vector<std::string> &arguments)
{
    const ProcessResult result = run_process(program, arguments, std::filesystem::temp_directory_path().string());
    if (result.exit_status != 0)
        throw std::runtime_error(program + " failed: " + result.err);
    return result.out;
}

} // namespace

void make_workbooks(const std::filesystem::path &folder)
{
    run_or_throw(kPython, {fixture("sheets/make_workbooks.py").string(), folder.string()});
}

void make_order_list(const std::filesystem::path &path, const std::string &first, const std::string &second,
                     const std::string &third)
{
    run_or_throw(kPython,
                 {fixture("sheets/make_workbooks.py").string(), "--order-list", path.string(), first, second, third});
}

std::string openpyxl_cells(const std::filesystem::path &workbook)
{
    return run_or_throw(kPython, {fixture("sheets/make_workbooks.py").string(), "--dump", workbook.string()});
}

std::string xlsx2csv_text(const std::filesystem::path &workbook)
{
    return run_or_throw("/usr/bin/xlsx2csv", {workbook.string()});
}

} // namespace lorvane::test
