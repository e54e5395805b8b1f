#include "ui/fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace lorvane::ui {

void install_font_substitutions(QApplication &application)
{
    const QStringList serif = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("WenQuanYi Micro Hei")};
    const QStringList sans = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
    // 宋体 and its Latin name
    QFont::insertSubstitutions(QStringLiteral("\u5B8B\u4F53"), serif);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), serif);
    // 微软雅黑, 黑体 and their Latin names
    QFont::insertSubstitutions(QStringLiteral("\u5FAE\u8F6F\u96C5\u9ED1"), sans);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), sans);
    QFont::insertSubstitutions(QStringLiteral("\u9ED1\u4F53"), sans);
    QFont::insertSubstitutions(QStringLiteral("SimHei"), sans);

    // The standard look of a Chinese Windows dialog is a 9 pt sans-serif face; 微软雅黑 maps to
    // Noto Sans CJK SC here.
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setFamilies(
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    application.setFont(font);
}

} // namespace lorvane::ui
