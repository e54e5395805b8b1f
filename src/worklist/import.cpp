#include "worklist/import.h"

#include "worklist/file_io.h"
#include "worklist/isbn_check.h"

namespace lorvane {

UserMessage import_confirmation()
{
    return {"\xC7\xEB\xC8\xB7\xC8\xCF\xD6\xD8\xD0\xC2\xB5\xBC\xC8\xEBISBN\xA3\xBF", // 请确认重新导入ISBN？
            message_style::kOkCancel};
}

FileDialogRequest import_dialog_request()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = "\xC7\xEB\xD1\xA1\xD4\xF1\xD3\xFB\xB5\xBC\xC8\xEB\xB5\xC4\xCE\xC4\xB1\xBE"; // 请选择欲导入的文本
    request.filter = "\xD0\xE8\xB2\xC9\xB9\xBA\xB5\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE|*.txt"; // 需采购的文本文件|*.txt
    request.default_extension = "txt";
    return request;
}

ImportOutcome import_isbn_bytes(ResultList &list, std::optional<Bytes> file_bytes)
{
    list.clear();
    Bytes text = file_bytes ? std::move(*file_bytes) : Bytes();
    text.resize(up_to_first_zero(text).size());
    if (text.size() < text.capacity() / 2)
        text.shrink_to_fit(); // the list keeps this text: do not keep what follows a zero byte
    ImportOutcome outcome;
    if (text.empty()) {
        outcome.message = {"\xC7\xEB\xD1\xA1\xD4\xF1txt\xCE\xC4\xB1\xBE!", // 请选择txt文本!
                           message_style::kError,
                           "\xD5\xE2\xD1\xF9\xCA\xC7\xB2\xBB\xB6\xD4\xB5\xC4\xC5\xB6"}; // 这样是不对的哦
        return outcome;
    }
    outcome.rows = list.append_imported_lines(std::move(text), &isbn_note);
    outcome.message = {"\xCA\xFD\xBE\xDD\xB5\xBC\xC8\xEB\xCD\xEA\xB1\xCF!",
                       message_style::kInformation}; // 数据导入完毕!
    return outcome;
}

ImportOutcome import_isbn_file(ResultList &list, const ChooseFile &choose_file)
{
    list.clear();
    const std::optional<std::filesystem::path> path = choose_file(import_dialog_request());
    std::optional<Bytes> bytes;
    if (path)
        bytes = read_whole_file(*path);
    return import_isbn_bytes(list, std::move(bytes));
}

} // namespace lorvane
