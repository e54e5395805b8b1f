// lorvane_screenshot OUTPUT_FOLDER: renders each window of the client in the state a user
// first sees it and saves it as PNG (login.png, main.png, update.png, update_offline.png).
// scripts/screenshot runs it under Xvfb with the CJK fonts.
#include "app/application.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/update_window.h"
#include "ui/fonts.h"
#include "ui/ui_runtime.h"
#include "worklist/result_list.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

using namespace lorvane;

// What the window system shows, where it can be read back; the widget's own rendering
// elsewhere (the offscreen platform).
bool save_window(QWidget &window, const QString &file)
{
    window.raise();
    window.activateWindow();
    QApplication::processEvents();
    ui::UiRuntime::wait_pumping(300);
    QPixmap picture;
    if (QScreen *screen = window.screen(); screen != nullptr && window.windowHandle() != nullptr) {
        picture = screen->grabWindow(window.winId());
    }
    if (picture.isNull() || picture.size() != window.size()) {
        picture = window.grab();
    }
    const bool saved = picture.save(file, "PNG");
    std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "FAILED", qPrintable(file), picture.width(), picture.height());
    return saved;
}

struct Session {
    QTemporaryDir folder;
    ui::UiRuntime runtime;
    std::unique_ptr<app::Application> program;

    explicit Session(Bytes page)
    {
        runtime.set_unattended(true);
        app::ApplicationOptions options;
        options.service_url = QStringLiteral("http://127.0.0.1:8080");
        options.runtime_folder = folder.path();
        options.settings_path = (folder.path() + QStringLiteral("/marc.ini")).toStdString();
        app::StartupSeams seams;
        seams.fetch_update_page = [page] { return page; };
        program = std::make_unique<app::Application>(runtime, options, seams);
    }
};

// Starts a session whose service announces another version, saves the update window while
// it is up, and closes it.
bool shoot_update_window(const Bytes &page, const QString &file)
{
    Session session(page);
    bool saved = false;
    QTimer::singleShot(100, [&] {
        if (auto *window = qobject_cast<app::UpdateWindow *>(QApplication::activeModalWidget())) {
            saved = save_window(*window, file);
            window->reject();
        }
    });
    session.program->start();
    return saved;
}

void fill_sample_rows(ResultList &list)
{
    // Six ISBNs, four looked up: hits ("命中") with a record, a miss ("未命中"), a wrong length
    // ("长度不符").
    list.append_imported_lines("9787020002207\r\n9787544253994\r\n9787108009821\r\n97871\r\n9787532731077\r\n"
                               "9787208061644\r\n");
    list.set_cell(0, 3, "\xC3\xFC\xD6\xD0");
    list.set_cell(0, 5,
                  "01034nam0 2200253   450 \x1E"
                  "001 012000123456\x1E"
                  "200 1 \x1F"
                  "a\xBA\xEC\xC2\xA5\xC3\xCE");
    list.set_cell(1, 3, "\xC3\xFC\xD6\xD0");
    list.set_cell(1, 5,
                  "00898nam0 2200241   450 \x1E"
                  "001 012000654321\x1E"
                  "200 1 \x1F"
                  "a\xBB\xEE\xD7\xC5");
    list.set_cell(2, 3, "\xCE\xB4\xC3\xFC\xD6\xD0");
    list.set_cell(3, 3, "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB");
    list.set_checked(0, true);
    list.set_checked(1, true);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    ui::install_font_substitutions(application);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    bool ok = true;

    ok &= shoot_update_window(
        "<meta name=\"description\" content=\"\xD0\xDE\xD5\xFD\xC1\xCB\xB5\xBC\xB3\xF6\xCE\xCA\xCC\xE2\">"
        "<update version=\"1.4\" download=\"http://127.0.0.1:8080/down/lorvane-1.4.zip\">",
        out.filePath(QStringLiteral("update.png")));
    ok &= shoot_update_window({}, out.filePath(QStringLiteral("update_offline.png")));

    {
        Session session("<update version=\"1.3\" download=\"http://127.0.0.1:8080/down/lorvane.zip\">");
        session.program->start();
        app::LoginWindow *login = session.program->login_window();
        ok &= login != nullptr && save_window(*login, out.filePath(QStringLiteral("login.png")));

        fill_sample_rows(session.program->result_list());
        session.program->state().signed_in_display_name = "demo";
        app::MainWindow *main_window = session.program->open_main_window();
        main_window->report_list()->selectRow(1);
        main_window->show_status("3-7 02:05:09\xD1\xA1\xD6\xD0\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD"
                                 "2\xCC\xF5\xA1\xA3");
        ok &= save_window(*main_window, out.filePath(QStringLiteral("main.png")));
    }
    return ok ? 0 : 1;
}
