#pragma once
// The export of the checked rows: the MARC records (column 5, "marc.iso") or the ISBNs
// (column 1, "isbn.txt"), each cell followed by CR LF, as the exact GBK bytes the cells hold.
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "worklist/file_dialog.h"
#include "worklist/result_list.h"
#include "worklist/user_message.h"

namespace lorvane {

inline constexpr std::string_view kMarcExportName = "marc.iso";
inline constexpr std::string_view kIsbnExportName = "isbn.txt";

// Writes each cell followed by the line end to the path; false on failure. The default is
// replace_file_contents.
using WriteFile = std::function<bool(const std::filesystem::path &, std::span<const std::string_view> cells,
                                     std::string_view line_end)>;

// The save dialog of an export: title 请输入欲导出的文本文件名, the default name, no filter.
FileDialogRequest export_dialog_request(std::string_view default_name);

struct ExportOutcome {
    bool written = false;
    // 超级列表框还是空的哦! (error icon) for an empty list, before any dialog; 导出失败 when the
    // dialog is cancelled; 导出成功! or 导出失败... after the write.
    UserMessage message;
};

// Takes the text of the checked rows, asks for the path and writes it (replace_file_contents:
// a failed write leaves an existing file untouched). Safe on any thread: the rows are taken in
// one step under the list's lock, once the dialog has closed, and written without holding it.
ExportOutcome write_checked_cells(const ResultList &list, int column, std::string_view default_name,
                                  const ChooseFile &choose_file, const WriteFile &write_file = {});

inline ExportOutcome export_marc(const ResultList &list, const ChooseFile &choose_file)
{
    return write_checked_cells(list, 5, kMarcExportName, choose_file);
}
inline ExportOutcome export_isbn(const ResultList &list, const ChooseFile &choose_file)
{
    return write_checked_cells(list, 1, kIsbnExportName, choose_file);
}

} // namespace lorvane
