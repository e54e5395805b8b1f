#pragma once
// Fonts of the client. The windows were designed for the Chinese Windows fonts; where those
// are missing their names map to the Noto CJK SC faces (the Simplified Chinese variants, so
// that Qt does not pick the Japanese glyph forms of a shared CJK font).

class QApplication;

namespace lorvane::ui {

// Maps "宋体", "SimSun", "微软雅黑", "Microsoft YaHei" and "黑体" to Noto CJK SC (and WenQuanYi as
// a second choice) and sets the program's default font: 9 pt "微软雅黑" (Noto Sans CJK SC here).
void install_font_substitutions(QApplication &application);

} // namespace lorvane::ui
