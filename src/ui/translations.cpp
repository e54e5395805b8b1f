/*
 * Tries Qt's own translations folder first, then the one beside the program. It installs the first
 * Chinese (China) qtbase catalogue that loads and installs, with the translator parented to the
 * application.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lorvane::ui {

QTranslator *install_qt_translations(QCoreApplication &application)
{
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    auto *translator = new QTranslator(&application);
    // The program is Chinese whatever the system's language, so the catalogue is too.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    for (const QString &folder : folders) {
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            return translator;
        }
    }
    // Nothing loaded, so the unused translator is freed and null reports that Qt's English texts
    // remain.
    delete translator;
    return nullptr;
}

} // namespace lorvane::ui
