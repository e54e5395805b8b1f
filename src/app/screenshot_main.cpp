// lorvane_screenshot OUTPUT_FOLDER: renders each window of the client and saves it as PNG:
// login.png, update.png, update_offline.png, main.png (signed in, after an import and a
// query-all run, hits checked), record_view.png (its second row's record) and main_running.png
// (during a four-catalogue run, with the time left), targets.png (目标管理 on two targets),
// sheet_import.png (导入表格 over a vendor's order list); the themed login window's states:
// skin_close_fading.png (the close button mid-fade), skin_close_hot.png,
// skin_close_pressed.png, skin_login_fields.png (a hot and a focused edit, the box checked, the
// login button pressed). The service is the catalogue service inside this process.
// scripts/screenshot runs it under Xvfb with the CJK fonts.
// On a screen whose device pixel ratio is not 1 (QT_SCALE_FACTOR=2) it renders the themed
// windows only, at that ratio, named after it: login_2x.png, update_2x.png.
#include "app/application.h"
#include "app/login_window.h"
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/record_view.h"
#include "app/sheet_import_dialog.h"
#include "app/target_dialog.h"
#include "app/target_settings.h"
#include "app/update_window.h"
#include "service/catalogue_service.h"
#include "service/demo_data.h"
#include "sheets/table_output.h"
#include "skin/apply_skin.h"
#include "skin/skin_engine.h"
#include "text/gbk_literal.h"
#include "ui/fonts.h"
#include "ui/ui_runtime.h"
#include "worklist/commands.h"
#include "worklist/result_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

using namespace lorvane;

// Polls `condition` while Qt keeps processing events, so signals and timers still run. Returns
// false once `timeout_ms` passes; the calls at 391 and 471 ignore that and take their picture
// anyway.
bool wait_until(const std::function<bool()> &condition, int timeout_ms = 15000)
{
    return QTest::qWaitFor(condition, timeout_ms);
}

// What the window system shows, where it can be read back; the widget's own rendering
// elsewhere (the offscreen platform).
bool save_window(QWidget &window, const QString &file)
{
    // Brings the window to the front and waits 300 ms, so the window system has shown and painted
    // it before it is read back.
    window.raise();
    window.activateWindow();
    QTest::qWait(300);
    QPixmap picture;
    // A screen grab is tried only when the window has both a screen and a native window handle.
    if (QScreen *screen = window.screen(); screen != nullptr && window.windowHandle() != nullptr) {
        picture = screen->grabWindow(window.winId());
    }
    // The screen's pixels: at a ratio of 2 twice the window's size each way.
    if (picture.isNull() || picture.deviceIndependentSize().toSize() != window.size()) {
        picture = window.grab();
    }
    const bool saved = picture.save(file, "PNG");
    // Each picture prints one line with its pixel size; the result is what the callers fold into
    // their `ok`.
    std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "FAILED", qPrintable(file), picture.width(), picture.height());
    return saved;
}

// One application run with everything it needs. Its temporary folder holds the runtime files and
// marc.ini and goes away with the Session, so no picture set sees another's settings.
struct Session {
    QTemporaryDir folder;
    ui::UiRuntime runtime;
    std::unique_ptr<service::CatalogueService> service;
    std::unique_ptr<app::Application> program;
    std::filesystem::path settings_path;

    // `service_options` null: no service at all (an unreachable address).
    explicit Session(const service::ServiceOptions *service_options)
    {
        // The runtime is put in unattended mode; shoot_sheet_import later queues its answers and
        // file names on it.
        runtime.set_unattended(true);
        app::ApplicationOptions options;
        // The service address defaults to one nothing answers. It is replaced only when the
        // service starts, so a null `service_options` or a failed start gives the offline
        // pictures.
        options.service_url = QStringLiteral("http://127.0.0.1:1");
        if (service_options != nullptr) {
            service = std::make_unique<service::CatalogueService>(*service_options);
            if (service->start()) {
                options.service_url = QString::fromStdString(service->base_url());
            }
        }
        options.runtime_folder = folder.path();
        // marc.ini lives in the temporary folder. Its path is kept so shoot_targets can write
        // targets into it before any window reads it.
        options.settings_path = (folder.path() + QStringLiteral("/marc.ini")).toStdString();
        settings_path = options.settings_path;
        options.vault_key = QStringLiteral("lorvane-screenshot");
        options.target_vault_prefix = QStringLiteral("lorvane-screenshot/target/");
        options.login_notice = "演示账号：demo，密码：demo"_gbk;
        // Short waits between queries, so the query runs in main.png and main_running.png reach
        // their shown state within the waiting time.
        options.query_settings.hold = std::chrono::milliseconds(20);
        options.query_settings.end_wait = std::chrono::milliseconds(200);
        options.query_settings.step_pause = std::chrono::milliseconds(100);
        app::StartupSeams seams;
        // Every window the application opens gets the background picture and the program's veil,
        // so the pictures show the themed look.
        seams.apply_skin = [](QWidget &window) {
            skin::apply_skin(window, skin::background_picture(), skin::kProgramVeilAlpha);
        };
        program = std::make_unique<app::Application>(runtime, options, seams);
    }
    ~Session()
    {
        // The application is destroyed first, while the service it talks to is still running; only
        // then is the service stopped.
        program.reset();
        if (service) {
            service->stop();
        }
    }
};

bool shoot_update_window(const service::ServiceOptions *service_options, const QString &file)
{
    // Waits for both the update window and idle requests, so the version check has finished and
    // the window shows its outcome. With `service_options` null the check cannot reach a service.
    Session session(service_options);
    session.program->start();
    if (!wait_until([&] { return session.program->update_window() != nullptr && session.program->requests_idle(); })) {
        std::printf("FAILED %s: no update window\n", qPrintable(file));
        return false;
    }
    app::UpdateWindow *window = session.program->update_window();
    const bool saved = save_window(*window, file);
    // The window is closed after its picture, so the Session can be torn down.
    window->reject();
    return saved;
}

// 24 demo books followed by one line too short to look up, each ended by CR LF as the import reads
// them: 25 lines in all.
Text sample_isbns()
{
    Text lines;
    for (const std::string &isbn : service::demo_isbns(24)) {
        lines += isbn + "\r\n";
    }
    lines += "97875\r\n"; // too short: 长度不符
    return lines;
}

// Delivers a synthetic mouse event straight to the widget, bypassing the window system. A move
// carries no button; any other type acts as the left button.
void send_mouse(QWidget &window, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// The themed login window's caption button mid-fade, fully hot and pressed, then its controls'
// states. The fade is stepped by hand so the pictures show a known step.
bool shoot_skin_states(app::LoginWindow &login, const QDir &out)
{
    // Looks up the engine's record of the login window; it is null when the window was never
    // themed, and then no skin picture can be taken.
    skin::SkinEngine *engine = skin::SkinEngine::instance();
    const int id = engine->window_id(&login);
    skin::SkinWindow *record = engine->window_record(id);
    if (record == nullptr) {
        std::printf("FAILED skin states: the login window is not themed\n");
        return false;
    }
    // The close button is taken as the strip's last button, and its centre is the point hovered.
    const skin::ButtonRect close = record->caption.strip.buttons.back().rect;
    const QPoint on_close(close.x + close.width / 2, close.y + close.height / 2);
    // Stops the fade timer so only the hand-driven ticks advance the fade. It is stopped again
    // after the hover (318), since entering and moving may start it once more.
    record->timer->stop();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&login, &enter);
    send_mouse(login, QEvent::MouseMove, on_close, Qt::NoButton);
    record->timer->stop();
    // Four ticks leave the fade part of the way; four more (323) carry it the rest of the way for
    // the hot picture.
    for (int tick = 0; tick < 4; ++tick) {
        engine->fade_tick(id);
    }
    bool ok = save_window(login, out.filePath(QStringLiteral("skin_close_fading.png")));
    for (int tick = 0; tick < 4; ++tick) {
        engine->fade_tick(id);
    }
    ok &= save_window(login, out.filePath(QStringLiteral("skin_close_hot.png")));
    // Draws the caption button pressed for skin_close_pressed.png, and at 329 draws it back before
    // the leave event ends the hover.
    engine->draw_caption_button(id, static_cast<int>(record->caption.strip.buttons.size()), false, true, 0);
    ok &= save_window(login, out.filePath(QStringLiteral("skin_close_pressed.png")));
    engine->draw_caption_button(id, static_cast<int>(record->caption.strip.buttons.size()), false, false, 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&login, &leave);

    // The password edit takes focus, the box is checked and the login button is held down. The
    // mouse then rests on the account edit, and the 200 ms wait lets the hover and focus painting
    // land.
    login.password()->setFocus();
    login.remember_box()->setChecked(true);
    login.login_button()->setDown(true);
    QTest::mouseMove(login.account(), login.account()->rect().center());
    QTest::qWait(200);
    ok &= save_window(login, out.filePath(QStringLiteral("skin_login_fields.png")));
    // Undoes the pressed button, the check and the hover, so the sign-in that follows starts from
    // the window as it was.
    login.login_button()->setDown(false);
    login.remember_box()->setChecked(false);
    QTest::mouseMove(&login, QPoint(40, 160));
    return ok;
}

// The login window as it first shows.
bool shoot_login(const QString &file)
{
    service::ServiceOptions options;
    // The captcha is fixed, so the picture shows a known captcha and shoot_login_and_main can type
    // the same text (380).
    options.fixed_captcha = "8086";
    Session session(&options);
    session.program->start();
    if (!wait_until([&] {
            return session.program->login_window() != nullptr && session.program->login_window()->isVisible();
        })) {
        std::printf("FAILED %s: no login window\n", qPrintable(file));
        return false;
    }
    return save_window(*session.program->login_window(), file);
}

// Everything happens in one Session, in order: the login picture and the skin states on the same
// window, then the sign-in, then the main window and the record view.
bool shoot_login_and_main(const QDir &out)
{
    service::ServiceOptions options;
    options.fixed_captcha = "8086";
    Session session(&options);
    bool ok = true;
    session.program->start();
    if (!wait_until([&] {
            return session.program->login_window() != nullptr && session.program->login_window()->isVisible();
        })) {
        std::printf("FAILED login.png: no login window\n");
        return false;
    }
    app::LoginWindow *login = session.program->login_window();
    ok &= save_window(*login, out.filePath(QStringLiteral("login.png")));
    ok &= shoot_skin_states(*login, out);

    login->account()->setText(QStringLiteral("demo"));
    login->password()->setText(QStringLiteral("demo"));
    login->captcha()->setText(QStringLiteral("8086"));
    login->login_button()->click();
    if (!wait_until([&] { return session.program->main_window() != nullptr; })) {
        std::printf("FAILED main.png: the sign-in did not open the main window\n");
        return false;
    }
    app::MainWindow *main_window = session.program->main_window();
    ResultList &list = session.program->result_list();
    // Imports the sample lines and runs the query over all rows. The zero-timeout wait_idle is
    // polled until the engine has no work left.
    list.append_imported_lines(sample_isbns());
    app::MainHandlers *handlers = session.program->main_handlers();
    handlers->engine().start_query_all();
    wait_until([&] { return handlers->engine().wait_idle(std::chrono::milliseconds(0)); });
    // The extra 400 ms lets queued list changes reach the view; the list model applies them on a
    // 30 ms tick.
    QTest::qWait(400);
    // select_hits checks the hit rows, and its outcome is shown in the status bar.
    main_window->show_status(select_hits(list));
    main_window->report_list()->selectRow(1);
    handlers->show_row_summary();
    ok &= save_window(*main_window, out.filePath(QStringLiteral("main.png")));

    // The record view on the second row, beside the window.
    list.set_current_row(1);
    handlers->show_record_view();
    // With no record view the picture is skipped and `ok` is left as it was.
    if (app::RecordView *view = handlers->record_view()) {
        view->move(main_window->geometry().topRight() + QPoint(12, 0));
        ok &= save_window(*view, out.filePath(QStringLiteral("record_view.png")));
        view->close();
    }
    return ok;
}

// 目标管理 over two targets kept in marc.ini (no passwords, so the secret store is not asked),
// the first one shown.
bool shoot_targets(const QDir &out)
{
    // No service is needed here. The main window is opened directly by giving a display name,
    // without any sign-in.
    Session session(nullptr);
    // Both targets are written into the session's marc.ini before the main window and the dialog
    // read it.
    const signin::SettingsFile settings(session.settings_path);
    targets::Target national;
    national.name = "国家图书馆"_gbk;
    national.host = "z3950.example.org";
    national.port = 2100;
    national.database = "UCS01U";
    national.syntax = targets::RecordSyntax::Unimarc;
    national.record_encoding = targets::RecordEncoding::Gbk;
    national.query_encoding = "gbk";
    app::write_target(settings, national);
    targets::Target loc;
    loc.name = "Library of Congress";
    loc.protocol = targets::Protocol::Sru;
    loc.host = "lx2.loc.gov";
    loc.port = 210;
    loc.database = "LCDB";
    loc.syntax = targets::RecordSyntax::Marcxml;
    app::write_target(settings, loc);
    session.program->state().signed_in_display_name = "demo";
    app::MainWindow *main_window = session.program->open_main_window();
    app::MainHandlers *handlers = session.program->main_handlers();
    handlers->show_target_dialog();
    app::TargetDialog *dialog = handlers->target_dialog();
    if (dialog == nullptr) {
        std::printf("FAILED targets.png: no dialog\n");
        return false;
    }
    // The first target is selected so the dialog shows its fields.
    dialog->target_list()->setCurrentRow(0);
    dialog->move(main_window->geometry().topLeft() + QPoint(40, 60));
    return save_window(*dialog, out.filePath(QStringLiteral("targets.png")));
}

// During a four-catalogue run: the progress bar over the details box, the catalogue of the pass,
// the rows done, the rate and the time left in the status bar.
bool shoot_running(const QDir &out)
{
    service::ServiceOptions options;
    // Each request is slowed by 150 ms, so the four-catalogue run lasts long enough to be caught
    // mid-pass.
    options.latency_ms = 150;
    Session session(&options);
    session.program->start();
    if (!wait_until([&] {
            return session.program->login_window() != nullptr && session.program->login_window()->isVisible();
        })) {
        std::printf("FAILED main_running.png: no login window\n");
        return false;
    }
    session.program->state().signed_in_display_name = "demo";
    app::MainWindow *main_window = session.program->open_main_window();
    ResultList &list = session.program->result_list();
    Text lines;
    // 16 copies of the 25 sample lines make 400 rows to query.
    for (int copy = 0; copy < 16; ++copy) {
        lines += sample_isbns();
    }
    list.append_imported_lines(lines);
    app::MainHandlers *handlers = session.program->main_handlers();
    handlers->engine().four_catalogue_run();
    // The first pass partly done, the time left known.
    wait_until([&] {
        return main_window->progress()->isVisible() && main_window->progress()->value() > 2 &&
               main_window->time_left_text().contains(QString::fromUtf8("剩余约"));
    });
    const bool ok = save_window(*main_window, out.filePath(QStringLiteral("main_running.png")));
    // Stops the run before the Session is torn down.
    handlers->engine().shutdown();
    return ok;
}

// A vendor's order list as a workbook: a title line, an empty row, the titles on row 3, then
// books of the demo catalogues with their prices and quantities.
bool write_order_list(const std::filesystem::path &path)
{
    // Seven column titles, and eight books, each with a demo ISBN (487).
    static const std::vector<std::string> titles = {"序号", "书名", "作者", "出版社", "ISBN", "定价", "数量"};
    static const std::vector<std::string> names = {"数据结构", "算法导论",   "计算机网络", "操作系统概念",
                                                   "编译原理", "数据库系统", "离散数学",   "人工智能"};
    const std::vector<std::string> isbns = service::demo_isbns(names.size());
    // Hands the rows to `sink` with their row numbers: the title line as row 1, the column titles
    // as row 3 (row 2 is left empty), then the books as rows 4 to 11.
    const sheets::TableRows rows = [&isbns](const sheets::RowVisitor &sink) -> std::optional<sheets::ReadFailure> {
        std::vector<sheets::Cell> cells = {{0, "2026年春季征订目录"}};
        sink({1, cells});
        cells.clear();
        for (std::size_t i = 0; i < titles.size(); ++i)
            cells.push_back({static_cast<std::uint32_t>(i), titles[i]});
        sink({3, cells});
        std::vector<std::string> texts;
        for (std::size_t book = 0; book < names.size(); ++book) {
            // Prices rise by 7 from book to book: book 0 costs 30.00 and book 7 costs 79.00.
            texts = {std::to_string(book + 1),
                     names[book],
                     "编者",
                     "示例出版社",
                     isbns[book],
                     std::to_string(30 + 7 * book) + ".00",
                     "2"};
            cells.clear();
            for (std::size_t i = 0; i < texts.size(); ++i)
                cells.push_back({static_cast<std::uint32_t>(i), texts[i], i == 0 || i == 6});
            sink({static_cast<std::uint32_t>(4 + book), cells});
        }
        return std::nullopt;
    };
    sheets::TableLayout layout;
    layout.sheet_name = "征订目录";
    // Kinds are given for the first six columns; the ISBN sits at index 4 and the price at index
    // 5.
    layout.kinds = {sheets::ColumnKind::Text, sheets::ColumnKind::Text, sheets::ColumnKind::Text,
                    sheets::ColumnKind::Text, sheets::ColumnKind::Isbn, sheets::ColumnKind::Price};
    std::optional<sheets::ReadFailure> failure;
    // Only whether the workbook was written counts here; `failure` is not looked at.
    return sheets::write_xlsx_table(path, layout, rows, failure);
}

// 导入表格 over that order list, from "导入ISBN" as the user opens it.
bool shoot_sheet_import(const QDir &out)
{
    Session session(nullptr);
    // The order list is written into the session's temporary folder.
    const std::filesystem::path order_list = (session.folder.path() + QStringLiteral("/征订目录.xlsx")).toStdString();
    if (!write_order_list(order_list)) {
        std::printf("FAILED sheet_import.png: no order list\n");
        return false;
    }
    session.program->state().signed_in_display_name = "demo";
    app::MainWindow *main_window = session.program->open_main_window();
    app::MainHandlers *handlers = session.program->main_handlers();
    // The answer and the file name are queued before the menu action fires, so the questions it
    // raises are answered without a person.
    session.runtime.queue_answer(ui::kAnswerOk);
    session.runtime.queue_file_name(QString::fromStdString(order_list.string()));
    main_window->menu_action(app::MenuCommand::ImportIsbn)->trigger();
    // Waits until the dialog exists and its import button is enabled.
    if (!wait_until([&] {
            return handlers->sheet_import_dialog() != nullptr &&
                   handlers->sheet_import_dialog()->import_button()->isEnabled();
        })) {
        std::printf("FAILED sheet_import.png: no dialog\n");
        return false;
    }
    app::SheetImportDialog *dialog = handlers->sheet_import_dialog();
    dialog->move(main_window->geometry().topLeft() + QPoint(30, 80));
    return save_window(*dialog, out.filePath(QStringLiteral("sheet_import.png")));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // The QApplication is built before any widget, and the fonts and icon are set before any
    // window opens.
    QApplication application(argc, argv);
    ui::install_font_substitutions(application);
    QApplication::setWindowIcon(app::program_icon());
    // The skin engine lives for the whole run; shoot_skin_states reaches it through
    // SkinEngine::instance().
    skin::SkinEngine skin_engine;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    bool ok = true;

    // A service reporting version 1.4 with a download and a description, so the update window has
    // a newer version to offer.
    service::ServiceOptions newer;
    newer.version = "1.4";
    newer.download = "http://127.0.0.1:8080/down/lorvane-1.4.zip";
    newer.description = "修正了导出问题"_gbk;
    // At any ratio other than 1 only the two themed windows are shot, named after the ratio: at 2
    // the suffix is "_2x.png".
    if (const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio(); ratio != 1) {
        const QString suffix = QStringLiteral("_%1x.png").arg(ratio);
        ok &= shoot_update_window(&newer, out.filePath(QStringLiteral("update") + suffix));
        ok &= shoot_login(out.filePath(QStringLiteral("login") + suffix));
        return ok ? 0 : 1;
    }
    // Each shot builds its own Session. A failed one clears `ok` without stopping the rest, and
    // any failure makes the exit code 1.
    ok &= shoot_update_window(&newer, out.filePath(QStringLiteral("update.png")));
    ok &= shoot_update_window(nullptr, out.filePath(QStringLiteral("update_offline.png")));
    ok &= shoot_login_and_main(out);
    ok &= shoot_running(out);
    ok &= shoot_targets(out);
    ok &= shoot_sheet_import(out);
    return ok ? 0 : 1;
}
