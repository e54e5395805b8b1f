#include "app/application.h"

#include "app/kept_work_list.h"
#include "app/login_handlers.h"
#include "app/login_requests.h"
#include "app/login_window.h"
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/sign_in_flow.h"
#include "app/single_instance.h"
#include "app/target_book.h"
#include "app/texts.h"
#include "app/update_page.h"
#include "app/update_window.h"
#include "ui/controls.h"
#include "ui/first_paint.h"
#include "ui/qt_text.h"
#include "ui/ui_runtime.h"
#include "worklist/result_list.h"
#include "worklist/text_number.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace lorvane::app {

Application::Application(ui::UiRuntime &runtime, ApplicationOptions options, StartupSeams seams)
    : runtime_(runtime), options_(std::move(options)), seams_(std::move(seams)), list_(std::make_unique<ResultList>()),
      requests_(std::make_unique<LoginRequests>(options_.service_url.toStdString()))
{
    auto vault = options_.vault_key.isEmpty() ? std::make_unique<signin::PasswordVault>()
                                              : std::make_unique<signin::PasswordVault>(options_.vault_key);
    remembered_ =
        std::make_unique<signin::RememberedSignIn>(signin::SettingsFile(options_.settings_path), std::move(vault));
    connect(remembered_.get(), &signin::RememberedSignIn::notice_ready, this, &Application::show_pending_notice);
}

Application::~Application()
{
    release_globals();
}

LoginWindow *Application::login_window() const
{
    return login_;
}

MainWindow *Application::main_window() const
{
    return main_;
}

UpdateWindow *Application::update_window() const
{
    return update_;
}

MainHandlers *Application::main_handlers() const
{
    return handlers_;
}

SignInFlow *Application::sign_in_flow() const
{
    return sign_in_;
}

bool Application::requests_idle() const
{
    return !requests_ || requests_->idle();
}

void Application::create_login_window()
{
    login_ = new LoginWindow();
    login_->setAttribute(Qt::WA_DeleteOnClose);
    LoginWindow *window = login_;
    // The hand-over destroys the login window: it runs as an event of its own, never inside a
    // handler of the window it destroys.
    sign_in_ = new SignInFlow(*window, *requests_, state_, *remembered_, [this] {
        QMetaObject::invokeMethod(this, &Application::open_main_window, Qt::QueuedConnection);
    });
    SignInFlow *flow = sign_in_;
    connect(window, &LoginWindow::account_key_down, window,
            [window](int key_code, int) { on_account_key_down(*window, key_code); });
    connect(window, &LoginWindow::password_key_down, window,
            [window](int key_code, int) { on_password_key_down(*window, key_code); });
    connect(window->captcha(), &QLineEdit::returnPressed, window, [window] { on_captcha_return_pressed(*window); });
    connect(window->remember_box(), &QCheckBox::clicked, window, [window] { on_remember_clicked(*window); });
    connect(window, &LoginWindow::captcha_picture_pressed, flow, [flow] { flow->fetch_captcha(); });
    connect(window->login_button(), &QPushButton::clicked, flow, [flow] { flow->submit_login(); });
}

void Application::prefetch_remembered_password()
{
    remembered_->prefetch();
}

// on_login_window_created, steps 1 to 4: version, title, single-instance guard, and the read of
// the update page, whose answer goes on in on_startup_page.
std::optional<int> Application::start()
{
    // The store answers slowly (tens of milliseconds): its read of the remembered password goes
    // on beside every step up to the prefill, which takes its answer.
    remembered_->prefetch();
    create_login_window();
    state_.program_version = Text(kProgramVersion);
    ui::set_text(login_, Text(kTitlePrefix) + state_.program_version);

    if (!ensure_single_instance(kInstanceName, kInstanceMessage, kInstanceTitle)) {
        delete login_;
        return 0;
    }
    requests_->fetch_update_page(login_, [this](Bytes page) { on_startup_page(page); });
    return std::nullopt;
}

// Steps 4 to 7: the announced version, the notification icon, then the update window or the
// prefill and the captcha.
void Application::on_startup_page(const Bytes &page)
{
    state_.update_page = startup_page_text(page);
    const Text announced = cut_update_page(state_.update_page).version;

    if (version_differs(announced, state_.program_version)) {
        open_update_window();
        return;
    }
    prefill_login_fields();
    sign_in_->fetch_captcha([this] { after_captcha(); });
}

void Application::after_captcha()
{
    if (seams_.apply_skin) {
        seams_.apply_skin(*login_);
    }
    // check_update_page_error: the page read a second time.
    requests_->fetch_update_page(login_, [this](Bytes page) { on_error_check_page(page); });
}

void Application::on_error_check_page(const Bytes &page)
{
    if (page_reports_error(startup_page_text(page))) {
        ui::set_text(login_, kNetworkErrorTitle);
        ui::set_text(login_->message_line(), kServiceDown);
    }
    if (!options_.login_notice.empty() && login_->message_line()->text().isEmpty()) {
        ui::set_text(login_->message_line(), options_.login_notice);
    }
    login_steps_done_ = true;
    show_login_window();
}

// The login window shows once its created handler is through and its fields hold the prefill,
// so that nothing in it changes after its first frame. A store that has not answered within
// `store_wait` (a keyring asking to be unlocked) keeps it hidden no longer: its answer then
// fills the fields of the shown window.
void Application::show_login_window()
{
    if (!login_ || !login_steps_done_ || login_shown_) {
        return;
    }
    if (!prefill_applied_ && !store_wait_over_) {
        QTimer::singleShot(options_.store_wait, login_, [this] {
            store_wait_over_ = true;
            show_login_window();
        });
        return;
    }
    login_shown_ = true;
    after_first_frame(*login_);
    login_->show();
    Q_EMIT login_ready();
}

// The program's first window, the login window or the update window instead, just before it is
// shown: the notification icon (step 5 of the created handler) waits until the window is on the
// screen, since asking the desktop for its tray (D-Bus, the icon's pictures) would otherwise hold
// up the first frame.
void Application::after_first_frame(QWidget &window)
{
    ui::after_first_paint(window, [this] {
        if (login_) {
            runtime_.show_tray_icon(login_, program_icon());
        }
    });
    // Installed last, so that it sees the paint first: the note goes out before the icon is asked for.
    ui::note_first_paint(window);
}

bool Application::ensure_single_instance(std::string_view name, std::string_view message, std::string_view title)
{
    std::unique_ptr<InstanceLock> lock = acquire_instance_lock(ui::qt_text(name), options_.runtime_folder);
    if (!lock) {
        runtime_.message_box(message, ui::kMessageOk, title);
        return false;
    }
    instance_lock_ = std::move(lock);
    return true;
}

// The update window, modal over the login window; when it closes (its close box or "手动下载")
// the login window is destroyed and the program ends with exit code 0.
void Application::open_update_window()
{
    update_ = new UpdateWindow();
    update_->setAttribute(Qt::WA_DeleteOnClose);
    update_->setWindowIcon(program_icon());
    update_->setModal(true);
    UpdateWindow *window = update_;
    connect(window->download_button(), &QPushButton::clicked, window, [this, window] { on_manual_download(*window); });
    connect(window, &QDialog::finished, this, [this] {
        delete login_;
        Q_EMIT program_ended(0);
    });
    on_update_window_created(*window);
    after_first_frame(*window);
    window->show();
}

void Application::on_update_window_created(UpdateWindow &window)
{
    if (seams_.apply_skin) {
        seams_.apply_skin(window);
    }
    // The top right corner of the screen.
    if (const QScreen *screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window.move(area.x() + area.width() - window.width(), area.y());
    }
    // Nothing to download until the page has told where.
    window.download_button()->setEnabled(false);
    requests_->fetch_update_page(&window, [this, &window](Bytes page) { on_update_page(window, page); });
}

void Application::on_update_page(UpdateWindow &window, const Bytes &page)
{
    state_.update_page = raw_page_text(page);
    const UpdatePageValues values = cut_update_page(state_.update_page);
    state_.download_url = values.download;

    ui::set_text(window.address_line(), state_.download_url.empty() ? kAddressMissing : kAddressReady);
    if (!state_.download_url.empty()) {
        ui::set_text(window.notes(), update_notes(ui::text_of(window.notes()), state_.program_version, values));
        window.download_button()->setEnabled(true);
        Q_EMIT update_window_ready();
        return;
    }
    ui::set_text(&window, Text(kUpdateFailedTitlePrefix) + state_.program_version);
    ui::set_text(window.notes(), kNotesOffline);
    window.timer()->stop();
    window.notes()->setEnabled(false);
    window.address_line()->setEnabled(false);
    window.download_button()->setEnabled(false);
    window.progress()->hide();
    ui::set_text(window.status_label(), kConnectionFailed);
    ui::set_text_colour(window.status_label(), 0x808080);
    ui::set_text(window.manual_hint(), "");
    Q_EMIT update_window_ready();
}

// "手动下载": the address to the browser, a second for it to start, then the end.
void Application::on_manual_download(UpdateWindow &window)
{
    runtime_.open_url(state_.download_url);
    window.download_button()->setEnabled(false);
    QTimer::singleShot(1000, &window, [&window] { window.done(0); });
}

void Application::prefill_login_fields()
{
    remembered_->load([this](const signin::LoginPrefill &prefill) {
        if (login_) {
            apply_login_prefill(*login_, prefill);
            prefill_applied_ = true;
            show_login_window();
        }
    });
}

MainWindow *Application::open_main_window()
{
    if (login_) {
        login_->hide();
    }
    // The earlier session's rows come back before the window shows the list.
    KeptWorkList::Restored restored;
    if (options_.store_file && !kept_) {
        kept_ = std::make_unique<KeptWorkList>(*options_.store_file);
        connect(kept_.get(), &KeptWorkList::not_kept, this, [this](const Text &status) {
            if (main_) {
                main_->show_status(status);
            }
        });
        restored = kept_->restore(*list_);
    }
    main_ = new MainWindow(*list_);
    main_->setAttribute(Qt::WA_DeleteOnClose);
    QuerySettings settings = options_.query_settings;
    if (settings.service_url.empty()) {
        settings.service_url = options_.service_url.toStdString();
    }
    settings.thread_count_text = ui::text_of(main_->thread_limit_box());
    settings.failure_notes = true; // a failed lookup says why in column 10
    handlers_ = new MainHandlers(*main_, *list_, runtime_, state_, std::move(settings));
    handlers_->set_settings_file(options_.settings_path);
    handlers_->open_targets(options_.settings_path, options_.target_vault_prefix.isEmpty()
                                                        ? TargetBook::default_vault_prefix()
                                                        : options_.target_vault_prefix);
    if (kept_) {
        keep_work_list(restored.facts);
    }
    if (!restored.status.empty()) {
        main_->show_status(restored.status);
    }
    on_main_window_created();
    main_->show();
    delete login_;
    return main_;
}

void Application::keep_work_list(const std::optional<ListFacts> &restored_facts)
{
    if (restored_facts) {
        handlers_->apply_list_facts(*restored_facts);
    }
    kept_->attach(*list_, *main_->model());
    kept_->set_facts(handlers_->list_facts());
    MainHandlers *handlers = handlers_;
    KeptWorkList *kept = kept_.get();
    connect(handlers, &MainHandlers::facts_changed, kept,
            [handlers, kept] { kept->set_facts(handlers->list_facts()); });
    connect(handlers, &MainHandlers::list_started, kept, &KeptWorkList::start_new_list);
}

void Application::on_main_window_created()
{
    runtime_.show_tray_icon(main_, program_icon());
    QLineEdit *editor = main_->cell_editor();
    editor->resize(editor->width(), 20);
    state_.thread_limit = text_to_int32(ui::text_of(main_->thread_limit_box()));
    ui::set_text(main_, Text(kTitlePrefix) + state_.program_version + "  " + state_.signed_in_display_name +
                            Text(kSignedInSuffix));
    show_pending_notice();
}

void Application::show_pending_notice()
{
    if (!main_) {
        return; // told once the main window is there
    }
    if (const std::optional<Text> notice = remembered_->take_notice()) {
        main_->show_status(*notice);
    }
}

void Application::release_globals()
{
    kept_.reset(); // writes what is pending while the window's model still hears the list
    delete main_;
    delete update_;
    delete login_;
    // A request still running is abandoned; its answer reaches no one.
    requests_ = std::make_unique<LoginRequests>(options_.service_url.toStdString());
    instance_lock_.reset();
    state_ = ProgramState{};
}

} // namespace lorvane::app
