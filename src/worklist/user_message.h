#pragma once
// A message box the GUI must show, as the core decides it: text, Windows style value and title.
#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane {

namespace message_style {
inline constexpr int kOk = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kError = 16;       // error icon, OK button
inline constexpr int kInformation = 64; // information icon, OK button
} // namespace message_style

inline constexpr const char *kDefaultMessageTitle = "信息："_gbk;

struct UserMessage {
    Text text;
    int style = message_style::kOk;
    Text title = kDefaultMessageTitle;
    friend bool operator==(const UserMessage &, const UserMessage &) = default;
};

} // namespace lorvane
