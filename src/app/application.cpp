#include "app/application.h"

#include "app/login_handlers.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/single_instance.h"
#include "app/texts.h"
#include "app/update_page.h"
#include "app/update_window.h"
#include "ui/controls.h"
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
    : runtime_(runtime), options_(std::move(options)), seams_(std::move(seams)), list_(std::make_unique<ResultList>())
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

std::optional<int> Application::start()
{
    create_login_window();
    if (const std::optional<int> code = on_login_window_created()) {
        return code;
    }
    login_->show();
    return std::nullopt;
}

void Application::create_login_window()
{
    login_ = new LoginWindow();
    login_->setAttribute(Qt::WA_DeleteOnClose);
    LoginWindow *window = login_;
    connect(window, &LoginWindow::account_key_down, window,
            [window](int key_code, int) { on_account_key_down(*window, key_code); });
    connect(window, &LoginWindow::password_key_down, window,
            [window](int key_code, int) { on_password_key_down(*window, key_code); });
    connect(window->remember_box(), &QCheckBox::clicked, window, [window] { on_remember_clicked(*window); });
    connect(window, &LoginWindow::captcha_picture_pressed, this, [this, window] {
        if (seams_.fetch_captcha) {
            seams_.fetch_captcha(*window, state_);
        }
    });
    connect(window->login_button(), &QPushButton::clicked, this, [this, window] {
        if (seams_.submit_login) {
            seams_.submit_login(*window);
        }
    });
}

std::optional<int> Application::on_login_window_created()
{
    state_.program_version = Text(kProgramVersion);
    ui::set_text(login_, Text(kTitlePrefix) + state_.program_version);

    if (!ensure_single_instance(kInstanceName, kInstanceMessage, kInstanceTitle)) {
        delete login_;
        return 0;
    }

    // check_version_at_startup, first half: read the page and cut the announced version.
    state_.update_page = startup_page_text(fetch_update_page());
    const Text announced = cut_update_page(state_.update_page).version;

    runtime_.show_tray_icon(login_, program_icon());

    if (version_differs(announced, state_.program_version)) {
        const int code = run_update_window();
        delete login_;
        return code;
    }

    prefill_login_fields();
    if (seams_.fetch_captcha) {
        seams_.fetch_captcha(*login_, state_);
    }
    if (seams_.apply_skin) {
        seams_.apply_skin(*login_);
    }
    check_update_page_error();
    if (!options_.login_notice.empty() && login_->message_line()->text().isEmpty()) {
        ui::set_text(login_->message_line(), options_.login_notice);
    }
    return std::nullopt;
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

int Application::run_update_window()
{
    UpdateWindow window;
    window.setWindowIcon(program_icon());
    on_update_window_created(window);
    connect(window.download_button(), &QPushButton::clicked, &window, [this, &window] { on_manual_download(window); });
    window.exec();
    // Closed by its close box or after "手动下载": the program ends either way.
    return 0;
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

    state_.update_page = raw_page_text(fetch_update_page());
    const UpdatePageValues page = cut_update_page(state_.update_page);
    state_.download_url = page.download;

    ui::set_text(window.address_line(), state_.download_url.empty() ? kAddressMissing : kAddressReady);
    if (!state_.download_url.empty()) {
        ui::set_text(window.notes(), update_notes(ui::text_of(window.notes()), state_.program_version, page));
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
}

void Application::on_manual_download(UpdateWindow &window)
{
    runtime_.open_url(state_.download_url);
    ui::UiRuntime::wait_pumping(1000);
    window.done(0);
}

void Application::prefill_login_fields()
{
    remembered_->load([this](const signin::LoginPrefill &prefill) {
        if (login_) {
            apply_login_prefill(*login_, prefill);
        }
    });
}

void Application::check_update_page_error()
{
    const Text page = startup_page_text(fetch_update_page());
    if (page_reports_error(page)) {
        ui::set_text(login_, kNetworkErrorTitle);
        ui::set_text(login_->message_line(), kServiceDown);
    }
}

Bytes Application::fetch_update_page() const
{
    return seams_.fetch_update_page ? seams_.fetch_update_page() : Bytes();
}

MainWindow *Application::open_main_window()
{
    if (login_) {
        login_->hide();
    }
    main_ = new MainWindow(*list_);
    main_->setAttribute(Qt::WA_DeleteOnClose);
    on_main_window_created();
    main_->show();
    delete login_;
    return main_;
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
    delete main_;
    delete login_;
    instance_lock_.reset();
    state_ = ProgramState{};
}

} // namespace lorvane::app
