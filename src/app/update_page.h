#pragma once
// The service's update page: the announced version, the download address and the release
// notes, each an attribute in double quotes.
#include "text/text.h"

namespace lorvane::app {

// The page as the start-up checks read it: the bytes up to the first zero byte, percent
// escapes decoded and the result read as UTF-8 (converted to GBK).
Text startup_page_text(std::string_view page_bytes);

// The page as the update window reads it: the bytes up to the first zero byte, nothing
// decoded.
Text raw_page_text(std::string_view page_bytes);

struct UpdatePageValues {
    Text version;     // after "version=\"" up to the next '"'
    Text download;    // after "download=\""
    Text description; // after "description\" content=\""
};

UpdatePageValues cut_update_page(std::string_view page_text);

// True when the announced version is not exactly `own_version` (an empty one differs too).
bool version_differs(std::string_view announced, std::string_view own_version);

// The update window's notes: "当前为旧版V" + own + "，请下载升级版V" + announced + the rule of 36
// hyphens + "本次更新主要内容：" + description, after `current_notes`.
Text update_notes(std::string_view current_notes, std::string_view own_version, const UpdatePageValues &page);

// The service reports an error in its page ("错误").
bool page_reports_error(std::string_view page_text);

} // namespace lorvane::app
