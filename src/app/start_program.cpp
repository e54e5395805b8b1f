// The process entry of the desktop client.
#include "app/application.h"
#include "app/command_line.h"
#include "app/program_icon.h"
#include "app/single_instance.h"
#include "signin/settings_file.h"
#include "ui/fonts.h"
#include "ui/ui_runtime.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace lorvane::app {
namespace {

QStringList arguments_of(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int start_program(int argc, char **argv)
{
    // The command line first: --help and --version need no display.
    const CommandLine line = parse_command_line(arguments_of(argc, argv));
    if (!line.error.isEmpty()) {
        print(stderr, QStringLiteral("lorvane: %1\n\n").arg(line.error) + usage_text());
        return 2;
    }
    if (line.help) {
        print(stdout, usage_text());
        return 0;
    }
    if (line.version) {
        print(stdout, QStringLiteral("Lorvane %1\n").arg(QStringLiteral(LORVANE_VERSION_TEXT)));
        return 0;
    }
    if (line.demo) {
        print(stderr, QStringLiteral("lorvane: --demo needs the built-in catalogue service, which this build "
                                     "does not contain yet\n"));
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lorvane"));
    QApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION_TEXT));
    ui::install_font_substitutions(application);
    QApplication::setWindowIcon(program_icon());

    ui::UiRuntime runtime;
    ApplicationOptions options;
    options.service_url = line.service_url.isEmpty() ? QStringLiteral(LORVANE_DEFAULT_SERVICE_URL) : line.service_url;
    options.runtime_folder = default_runtime_folder();
    options.settings_path = signin::SettingsFile::default_path();
    Application program(runtime, options);

    // The login window's created handler runs inside the event loop, so that a modal window
    // it opens and the end it may ask for both work as in any later handler.
    QTimer::singleShot(0, &program, [&program] {
        if (const std::optional<int> code = program.start()) {
            QCoreApplication::exit(*code);
        }
    });
    const int code = QApplication::exec();
    program.release_globals();
    return code;
}

} // namespace lorvane::app
