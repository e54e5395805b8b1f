#include "worklist/export.h"

#include "text/gbk_literal.h"
#include "worklist/file_io.h"

namespace lorvane {

FileDialogRequest export_dialog_request(std::string_view default_name)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    // 请输入欲导出的文本文件名
    request.title = "请输入欲导出的文本文件名"_gbk;
    request.file_name = Text(default_name);
    return request;
}

ExportOutcome write_checked_cells(const ResultList &list, int column, std::string_view default_name,
                                  const ChooseFile &choose_file, const WriteFile &write_file)
{
    ExportOutcome outcome;
    if (list.empty()) {
        // 超级列表框还是空的哦!
        outcome.message = {"超级列表框还是空的哦!"_gbk, message_style::kError};
        return outcome;
    }
    const std::optional<std::filesystem::path> path = choose_file(export_dialog_request(default_name));
    if (!path) {
        outcome.message = {"导出失败"_gbk};
        return outcome;
    }
    // Taken once the file is chosen: what the user checked meanwhile counts, and no snapshot
    // holds replaced cells in memory while the dialog stays open.
    const CellsSnapshot cells = list.checked_cells(column);
    // Each cell followed by CR LF, written straight from the list's storage.
    outcome.written =
        write_file ? write_file(*path, cells.cells(), "\r\n") : replace_file_contents(*path, cells.cells(), "\r\n");
    outcome.message = {outcome.written ? "导出成功!"_gbk : "导出失败..."_gbk};
    return outcome;
}

} // namespace lorvane
