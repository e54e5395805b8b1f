#pragma once
// Application: the start of the program and its program-wide state. Owns the work list, the
// windows, the remembered sign-in, the login window's requests and the single-instance lock;
// runs the login window's and the main window's created handlers in their order; releases
// everything at the end.
//
// The network steps of the start (the update page, the captcha) run off the GUI thread, so the
// created handler of the login window goes on when their answers arrive: the login window is
// shown once every step of it is through and its fields hold the remembered sign-in
// (login_ready), or the update window instead, whose closing ends the program (program_ended).
#include "app/program_state.h"
#include "query/query_settings.h"
#include "signin/remembered_signin.h"
#include "store/list_facts.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace lorvane {
class ResultList;
}
namespace lorvane::ui {
class UiRuntime;
}

namespace lorvane::app {

class InstanceLock;
class KeptWorkList;
class LoginRequests;
class LoginWindow;
class MainHandlers;
class MainWindow;
class SignInFlow;
class UpdateWindow;

// The step of the start that the skin provides. Left empty it keeps the standard look.
struct StartupSeams {
    // Gives the login or update window its custom look, with the stored background picture.
    std::function<void(QWidget &)> apply_skin;
};

struct ApplicationOptions {
    QString service_url;
    QString runtime_folder;              // where the single-instance lock lives
    std::filesystem::path settings_path; // marc.ini
    // The kept work list (SQLite); none: the list lives in memory only.
    std::optional<std::filesystem::path> store_file;
    QString vault_key; // empty: the program's own entry in the secret store
    // Where the targets' passwords start their keys in the secret store; empty: the program's own.
    QString target_vault_prefix;
    Text login_notice; // GBK; shown in the login window's message line once it is usable (--demo)
    // The query engine's waits (tests shorten them); the service address is filled in.
    QuerySettings query_settings;
    // How long the login window waits for the secret store's answer before it shows without
    // the remembered password (which then fills in when the answer comes).
    std::chrono::milliseconds store_wait{2000};
};

class Application final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(ui::UiRuntime &runtime, ApplicationOptions options, StartupSeams seams = {});
    ~Application() override;

    // Creates the login window and runs its created handler: the version, the title and the
    // single-instance guard at once, the rest as the answers arrive. The exit code when the
    // program ends at once (another copy runs).
    std::optional<int> start();
    // Asks the secret store for the remembered password now, ahead of start(), which takes its
    // answer (start() asks it itself otherwise).
    void prefetch_remembered_password();

    // ensure_single_instance: false when another copy runs (the user has been told, the
    // program should end with exit code 0).
    bool ensure_single_instance(std::string_view name, std::string_view message, std::string_view title);

    // The hand-over after an accepted sign-in: the main window is created and shown, its
    // created handler runs, and the login window is destroyed.
    MainWindow *open_main_window();

    // Releases the program-wide state (texts, windows, icon, lock, requests); run at the end.
    void release_globals();

    ProgramState &state() { return state_; }
    const QString &service_url() const { return options_.service_url; }
    ResultList &result_list() { return *list_; }
    signin::RememberedSignIn &remembered_sign_in() { return *remembered_; }
    LoginWindow *login_window() const;
    MainWindow *main_window() const;
    UpdateWindow *update_window() const;
    MainHandlers *main_handlers() const;
    SignInFlow *sign_in_flow() const;
    KeptWorkList *kept_work_list() const { return kept_.get(); }
    ui::UiRuntime &runtime() { return runtime_; }
    // Whether the login window's requests are all answered (for tests).
    bool requests_idle() const;

Q_SIGNALS:
    // The login window's created handler is through and the window is shown.
    void login_ready();
    // The update window has read the page and shows what it says.
    void update_window_ready();
    // The program ends here with this exit code (the update window closed).
    void program_ended(int exit_code);

private:
    void create_login_window();
    void on_startup_page(const Bytes &page);
    void after_captcha();
    void on_error_check_page(const Bytes &page);
    void show_login_window();
    void after_first_frame(QWidget &window);
    void open_update_window();
    void on_update_window_created(UpdateWindow &window);
    void on_update_page(UpdateWindow &window, const Bytes &page);
    void on_manual_download(UpdateWindow &window);
    void prefill_login_fields();
    void on_main_window_created();
    void keep_work_list(const std::optional<ListFacts> &restored_facts);
    void show_pending_notice();

    ui::UiRuntime &runtime_;
    ApplicationOptions options_;
    StartupSeams seams_;
    ProgramState state_;
    std::unique_ptr<ResultList> list_;
    std::unique_ptr<signin::RememberedSignIn> remembered_;
    std::unique_ptr<InstanceLock> instance_lock_;
    std::unique_ptr<KeptWorkList> kept_;
    std::unique_ptr<LoginRequests> requests_;
    QPointer<LoginWindow> login_;
    QPointer<SignInFlow> sign_in_;
    QPointer<UpdateWindow> update_;
    QPointer<MainWindow> main_;
    QPointer<MainHandlers> handlers_;
    // What the login window waits for before it shows (show_login_window).
    bool login_steps_done_ = false;
    bool prefill_applied_ = false;
    bool store_wait_over_ = false;
    bool login_shown_ = false;
};

// The process entry: prepares Qt and the fonts, reads the command line, and runs the
// program until its last window closes. Returns the exit code.
int start_program(int argc, char **argv);

} // namespace lorvane::app
