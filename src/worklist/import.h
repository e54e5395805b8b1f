#pragma once
// The ISBN import: the list is replaced by the lines of a text file, one row per line.
#include <cstddef>
#include <optional>

#include "text/text.h"
#include "worklist/file_dialog.h"
#include "worklist/result_list.h"
#include "worklist/user_message.h"

namespace lorvane {

// The question asked before the import (OK and Cancel, default title); only OK imports.
UserMessage import_confirmation();

// The dialog of the import: open, title 请选择欲导入的文本, filter 需采购的文本文件|*.txt, txt.
FileDialogRequest import_dialog_request();

struct ImportOutcome {
    std::size_t rows = 0;
    // The file was not taken (import_refusal): the list is as it was, and `message` says why.
    bool refused = false;
    // 数据导入完毕! (information) after an import; 请选择txt文本! (error, titled 这样是不对的哦)
    // when there was no text: no file chosen, an unreadable or empty file, or a zero first byte.
    UserMessage message;
};

// Why the import does not take a file of these bytes (nullopt: it does): a zero byte anywhere
// in it, which no GBK text has; a picture or a UTF-16 text would otherwise replace the list
// with a line or two of garbage. 这个文件含有零字节，不是GBK文本文件（可能是图片或UTF-16文本），
// 列表保持不变 (error, titled 这样是不对的哦).
std::optional<UserMessage> import_refusal(std::string_view file_bytes);

// Clears the list and fills it from the bytes of the chosen file (nullopt: none chosen): the
// text is the bytes up to the first zero byte, cut into lines at CR LF (line_split.h), each line
// a row with its number from 1 in column 0, the line, untrimmed, in column 1, and what the ISBN
// check finds wrong with it in column 16 (isbn_check.h).
ImportOutcome import_isbn_bytes(ResultList &list, std::optional<Bytes> file_bytes);

// The whole import after the confirmation: asks for the file, reads it and, unless it is
// refused (import_refusal), imports it; a cancelled dialog leaves the list empty.
ImportOutcome import_isbn_file(ResultList &list, const ChooseFile &choose_file);

} // namespace lorvane
