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

std::optional<UserMessage> import_refusal(std::string_view file_bytes)
{
    if (file_bytes.find('\0') == std::string_view::npos)
        return std::nullopt;
    return UserMessage{
        "\xD5\xE2\xB8\xF6\xCE\xC4\xBC\xFE\xBA\xAC\xD3\xD0\xC1\xE3\xD7\xD6\xBD\xDA\xA3\xAC\xB2\xBB\xCA\xC7GBK"
        "\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\xA3\xA8\xBF\xC9\xC4\xDC\xCA\xC7\xCD\xBC\xC6\xAC\xBB\xF2UTF-16"
        "\xCE\xC4\xB1\xBE\xA3\xA9\xA3\xAC\xC1\xD0\xB1\xED\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4", // 这个文件含有零字节，不是GBK文本文件（可能是图片或UTF-16文本），列表保持不变
        message_style::kError, "\xD5\xE2\xD1\xF9\xCA\xC7\xB2\xBB\xB6\xD4\xB5\xC4\xC5\xB6"}; // 这样是不对的哦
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
    // The list is cleared only once the file is read: a refused file leaves it as it was.
    const std::optional<std::filesystem::path> path = choose_file(import_dialog_request());
    std::optional<Bytes> bytes;
    if (path)
        bytes = read_whole_file(*path);
    if (bytes) {
        if (std::optional<UserMessage> refusal = import_refusal(*bytes)) {
            ImportOutcome outcome;
            outcome.refused = true;
            outcome.message = std::move(*refusal);
            return outcome;
        }
    }
    return import_isbn_bytes(list, std::move(bytes));
}

} // namespace lorvane
