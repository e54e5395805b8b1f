#include "worklist/export.h"

#include "worklist/file_io.h"

namespace lorvane {

FileDialogRequest export_dialog_request(std::string_view default_name)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    // 请输入欲导出的文本文件名
    request.title = "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB5\xBC\xB3\xF6\xB5\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\xC3\xFB";
    request.file_name = Text(default_name);
    return request;
}

ExportOutcome write_checked_cells(const ResultList &list, int column, std::string_view default_name,
                                  const ChooseFile &choose_file, const WriteFile &write_file)
{
    ExportOutcome outcome;
    if (list.empty()) {
        // 超级列表框还是空的哦!
        outcome.message = {"\xB3\xAC\xBC\xB6\xC1\xD0\xB1\xED\xBF\xF2\xBB\xB9\xCA\xC7\xBF\xD5\xB5\xC4\xC5\xB6!",
                           message_style::kError};
        return outcome;
    }
    const std::optional<std::filesystem::path> path = choose_file(export_dialog_request(default_name));
    if (!path) {
        outcome.message = {"\xB5\xBC\xB3\xF6\xCA\xA7\xB0\xDC"}; // 导出失败
        return outcome;
    }
    // Taken once the file is chosen: what the user checked meanwhile counts, and no snapshot
    // holds replaced cells in memory while the dialog stays open.
    const CellsSnapshot cells = list.checked_cells(column);
    // Each cell followed by CR LF, written straight from the list's storage.
    outcome.written =
        write_file ? write_file(*path, cells.cells(), "\r\n") : replace_file_contents(*path, cells.cells(), "\r\n");
    outcome.message = {outcome.written ? "\xB5\xBC\xB3\xF6\xB3\xC9\xB9\xA6!"     // 导出成功!
                                       : "\xB5\xBC\xB3\xF6\xCA\xA7\xB0\xDC..."}; // 导出失败...
    return outcome;
}

} // namespace lorvane
