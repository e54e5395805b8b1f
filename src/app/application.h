#pragma once
// Application: the start of the program and its program-wide state. Owns the work list, the
// windows, the remembered sign-in and the single-instance lock; runs the login window's and
// the main window's created handlers in their order; releases everything at the end.
#include "app/program_state.h"
#include "signin/remembered_signin.h"

#include <QObject>
#include <QPointer>
#include <QString>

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
class LoginWindow;
class MainWindow;
class UpdateWindow;

// The steps of the start that the network side of the sign-in and the skin provide. Each one
// left empty does what its absence means, never a stand-in: no update page is an unreachable
// service (the update window's failure look), no captcha fetch leaves the picture empty, no
// skin keeps the standard look, no sign-in leaves the login button without an action.
struct StartupSeams {
    // One HTTP GET of the service's "/update.asp": the body, empty bytes on any failure.
    std::function<Bytes()> fetch_update_page;
    // fetch_captcha: fetches a picture into the login window's picture box and keeps its
    // cookies in the state's SignInCookie.
    std::function<void(LoginWindow &, ProgramState &)> fetch_captcha;
    // Gives the login or update window its custom look, with the stored background picture.
    std::function<void(QWidget &)> apply_skin;
    // submit_login: the login button's clicked event.
    std::function<void(LoginWindow &)> submit_login;
};

struct ApplicationOptions {
    QString service_url;
    QString runtime_folder;              // where the single-instance lock lives
    std::filesystem::path settings_path; // marc.ini
    QString vault_key;                   // empty: the program's own entry in the secret store
    Text login_notice;                   // GBK; shown in the login window's message line once it is usable (--demo)
};

class Application final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(ui::UiRuntime &runtime, ApplicationOptions options, StartupSeams seams = {});
    ~Application() override;

    // Creates the login window and runs its created handler; the window is shown when the
    // handler lets it go on. The exit code when the program ends here (another copy runs,
    // or the update window closed).
    std::optional<int> start();

    // on_login_window_created, in order: version, title, single-instance guard, update page,
    // notification icon, then the update window or the prefill, captcha, skin and service
    // error check. The exit code when the program ends here.
    std::optional<int> on_login_window_created();

    // ensure_single_instance: false when another copy runs (the user has been told, the
    // program should end with exit code 0).
    bool ensure_single_instance(std::string_view name, std::string_view message, std::string_view title);

    // The hand-over after an accepted sign-in: the main window is created and shown, its
    // created handler runs, and the login window is destroyed.
    MainWindow *open_main_window();
    void on_main_window_created();

    // Releases the program-wide state (texts, windows, icon, lock); run at the end.
    void release_globals();

    ProgramState &state() { return state_; }
    const QString &service_url() const { return options_.service_url; }
    ResultList &result_list() { return *list_; }
    signin::RememberedSignIn &remembered_sign_in() { return *remembered_; }
    LoginWindow *login_window() const;
    MainWindow *main_window() const;
    ui::UiRuntime &runtime() { return runtime_; }

private:
    void create_login_window();
    int run_update_window();
    void on_update_window_created(UpdateWindow &window);
    void on_manual_download(UpdateWindow &window);
    void prefill_login_fields();
    void check_update_page_error();
    Bytes fetch_update_page() const;
    void show_pending_notice();

    ui::UiRuntime &runtime_;
    ApplicationOptions options_;
    StartupSeams seams_;
    ProgramState state_;
    std::unique_ptr<ResultList> list_;
    std::unique_ptr<signin::RememberedSignIn> remembered_;
    std::unique_ptr<InstanceLock> instance_lock_;
    QPointer<LoginWindow> login_;
    QPointer<MainWindow> main_;
};

// The process entry: prepares Qt and the fonts, reads the command line, and runs the
// program until its last window closes. Returns the exit code.
int start_program(int argc, char **argv);

} // namespace lorvane::app
