// The process entry of the desktop client.
#include "app/application.h"
#include "app/command_line.h"
#include "app/program_icon.h"
#include "app/single_instance.h"
#include "app/start_warmup.h"
#include "platform/arguments.h"
#include "query/thread_priority.h"
#include "service/catalogue_service.h"
#include "signin/settings_file.h"
#include "skin/apply_skin.h"
#include "skin/skin_engine.h"
#include "store/store_paths.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "ui/fonts.h"
#include "ui/translations.h"
#include "ui/ui_runtime.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace lorvane::app {
namespace {

QStringList arguments_of(int argc, char **argv)
{
    QStringList arguments;
    for (const std::string &argument : platform::command_line_arguments(argc, argv)) {
        arguments << QString::fromStdString(argument);
    }
    return arguments;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// "演示账号：" name "，密码：" password, for the login window's message line.
Text demo_account_notice()
{
    const service::Account demo = service::builtin_accounts().front();
    return "演示账号："_gbk + demo.name + "，密码："_gbk + demo.password;
}

} // namespace

int start_program(int argc, char **argv)
{
    // A system without code page 936 stops here, before any window, rather than show every
    // text as question marks.
    gbk::load_tables();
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
    StartWarmup warmup;

    // --demo: the catalogue service with its demo data, inside this process on a free
    // loopback port, for as long as the program runs.
    std::unique_ptr<service::CatalogueService> demo_service;
    if (line.demo) {
        service::ServiceOptions options;
        // It stands in for a server elsewhere: its threads give way to the window, as the lookups do.
        options.worker_start = [] { lower_this_thread_priority(kLookupPrioritySteps); };
        demo_service = std::make_unique<service::CatalogueService>(std::move(options));
        if (!demo_service->start()) {
            print(stderr, QStringLiteral("lorvane: the demo catalogue service did not start: %1\n")
                              .arg(QString::fromStdString(demo_service->error())));
            return 1;
        }
        print(stdout,
              QStringLiteral("Demo catalogue service on %1\n").arg(QString::fromStdString(demo_service->base_url())));
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lorvane"));
    QApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION_TEXT));
    // Made once the store has been asked, before any window (it takes the icon set then); it
    // outlives the program's windows.
    std::unique_ptr<skin::SkinEngine> skin_engine;

    ui::UiRuntime runtime;
    ApplicationOptions options;
    options.service_url = line.service_url.isEmpty() ? QStringLiteral(LORVANE_DEFAULT_SERVICE_URL) : line.service_url;
    if (demo_service) {
        options.service_url = QString::fromStdString(demo_service->base_url());
        options.login_notice = demo_account_notice();
    }
    options.runtime_folder = default_runtime_folder();
    options.settings_path = signin::SettingsFile::default_path();
    options.store_file = default_store_path();
    StartupSeams seams;
    seams.apply_skin = [](QWidget &window) {
        skin::apply_skin(window, skin::background_picture(), skin::kProgramVeilAlpha);
    };
    Application program(runtime, options, seams);
    // The secret store answers some 50 ms after it is asked, and the login window waits for its
    // answer: asked first, it answers while the rest starts.
    program.prefetch_remembered_password();
    // QtKeychain starts its job from the event loop: started now, the store works on it while
    // the rest of the start runs.
    QCoreApplication::sendPostedEvents();

    ui::install_font_substitutions(application);
    ui::install_qt_translations(application);
    QApplication::setWindowIcon(program_icon());
    skin_engine = std::make_unique<skin::SkinEngine>();
    skin_engine->decode_ahead(skin::background_picture());
    QObject::connect(&program, &Application::program_ended, &program,
                     [](int exit_code) { QCoreApplication::exit(exit_code); });

    // The login window's created handler runs inside the event loop, so that the windows it
    // opens and the end it may ask for work as in any later handler.
    QTimer::singleShot(0, &program, [&program, &warmup] {
        warmup.event_loop_started();
        if (const std::optional<int> code = program.start()) {
            QCoreApplication::exit(*code);
        }
    });
    const int code = QApplication::exec();
    program.release_globals();
    if (demo_service) {
        demo_service->stop();
    }
    return code;
}

} // namespace lorvane::app
