/*
 * Turns a chosen file into rows. import_isbn_file asks for the path, reads the bytes and lets
 * import_refusal reject them before the list is touched. Only then does import_isbn_bytes clear
 * the list and hand the text, with isbn_note, to ResultList::append_imported_lines.
 */
#include "worklist/import.h"

#include "text/gbk_literal.h"
#include "worklist/file_io.h"
#include "worklist/isbn_check.h"

namespace lorvane {

UserMessage import_confirmation()
{
    return {"请确认重新导入ISBN？"_gbk, message_style::kOkCancel};
}

FileDialogRequest import_dialog_request()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = "请选择欲导入的文本"_gbk;
    request.filter = "需采购的文本文件|*.txt"_gbk;
    request.default_extension = "txt";
    return request;
}

std::optional<UserMessage> import_refusal(std::string_view file_bytes)
{
    // One zero byte anywhere refuses the whole file, not only what follows it.
    if (file_bytes.find('\0') == std::string_view::npos)
        return std::nullopt;
    return UserMessage{"这个文件含有零字节，不是GBK文本文件（可能是图片或UTF-16文本），列表保持不变"_gbk,
                       message_style::kError, "这样是不对的哦"_gbk};
}

ImportOutcome import_isbn_bytes(ResultList &list, std::optional<Bytes> file_bytes)
{
    // Cleared first, so every way out of here, the error one too, leaves the old rows gone.
    list.clear();
    Bytes text = file_bytes ? std::move(*file_bytes) : Bytes();
    text.resize(up_to_first_zero(text).size());
    // Cutting at a zero byte can leave most of the buffer unused; with capacity 1000 and 400 bytes
    // kept it is shrunk, with 600 kept it is not.
    if (text.size() < text.capacity() / 2)
        text.shrink_to_fit(); // the list keeps this text: do not keep what follows a zero byte
    ImportOutcome outcome;
    if (text.empty()) {
        outcome.message = {"请选择txt文本!"_gbk, message_style::kError, "这样是不对的哦"_gbk};
        return outcome;
    }
    outcome.rows = list.append_imported_lines(std::move(text), &isbn_note);
    outcome.message = {"数据导入完毕!"_gbk, message_style::kInformation};
    return outcome;
}

ImportOutcome import_isbn_file(ResultList &list, const ChooseFile &choose_file)
{
    // The list is cleared only once the file is read: a refused file leaves it as it was.
    const std::optional<std::filesystem::path> path = choose_file(import_dialog_request());
    // Stays nullopt for a cancelled dialog or an unreadable file, which import_isbn_bytes turns
    // into the 请选择txt文本! error on an emptied list.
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
