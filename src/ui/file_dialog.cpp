// The open and save dialogs of the file dialog component.
#include "ui/ui_runtime.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

namespace lorvane::ui {

// Pairs the '|'-separated pieces as description and patterns: "Text|*.txt;*.log|All|*.*" gives
// "Text (*.txt *.log);;All (*.*)". A trailing unpaired piece is dropped, and an empty filter gives
// an empty string.
QString qt_file_filter(const QString &windows_filter)
{
    const QStringList parts = windows_filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        // Windows separates patterns with ';', Qt with spaces.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QString UiRuntime::desktop_folder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // Falls back to the home folder when Qt knows no desktop. cleanPath strips any trailing slash,
    // so exactly one separator ends the result.
    return QDir::toNativeSeparators(QDir::cleanPath(folder) + QLatin1Char('/'));
}

std::optional<QString> UiRuntime::file_dialog(const FileDialogRequest &request)
{
    // Every request is recorded, including one that is then refused in unattended mode.
    shown_file_dialogs_.push_back(request);
    if (file_names_.empty() && unattended_) {
        return std::nullopt;
    }

    QFileDialog dialog(nullptr, request.title, request.initial_folder, qt_file_filter(request.filter));
    // Any mode other than 1 opens an existing file.
    const bool save = request.mode == 1;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The export replaces a file of the chosen name, as the Windows dialog of the original
    // design did without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(request.default_extension);
    if (!request.file_name.isEmpty()) {
        dialog.selectFile(request.file_name);
    }

    if (!file_names_.empty()) {
        std::optional<QString> answer = file_names_.front();
        file_names_.pop_front();
        // The hook needs the dialog's own widgets, not the platform's.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // The zero-delay timer fires inside exec's own event loop, once the dialog is up. A queued
        // nothing acts as Cancel.
        QTimer::singleShot(0, &dialog, [&dialog, answer] {
            if (!answer) {
                dialog.reject();
                return;
            }
            dialog.selectFile(*answer);
            // Closing as Accepted sends the queued name down the same result path below as a real
            // choice.
            static_cast<QDialog &>(dialog).done(QDialog::Accepted);
        });
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    // A relative answer is made absolute against the current working directory.
    return QFileInfo(chosen.front()).absoluteFilePath();
}

} // namespace lorvane::ui
