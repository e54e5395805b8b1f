#pragma once
// Qt's own texts in Chinese: the buttons of message boxes ("确定", "是(&Y)"), the file dialogs,
// the context menus of edits. The program's own texts are Chinese already; without these the
// standard dialogs would speak English inside a Chinese program.

class QCoreApplication;
class QTranslator;

namespace lorvane::ui {

// Loads Qt's Simplified Chinese catalogue from Qt's translations folder (Debian's
// qt6-translations-l10n), else from "translations" beside the program (where a Windows
// installation carries the ones Qt ships). The translator belongs to the application; deleting
// it takes the texts back out. Null when no catalogue was found: Qt's English texts stay.
QTranslator *install_qt_translations(QCoreApplication &application);

} // namespace lorvane::ui
