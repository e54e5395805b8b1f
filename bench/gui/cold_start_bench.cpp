// Cold start: the time from the exec of the desktop client to its login window on the screen
// (mapped and its first frame painted), against the same for a bare frameless Qt window with
// three controls. Both run on one Xvfb display of their own, each run a fresh process; the
// client is started with --service on the catalogue service that runs in this process, with a
// returning user's profile (account remembered, password in the secret store), inside a private
// Secret Service (scripts/with-secret-store, which this program enters by itself). Each program
// writes a line into a FIFO after its window's first paint (ui/first_paint.h); the time is taken
// from just before the fork to that line. Nine runs of each, alternating, after one unmeasured
// run of each; the figure is the ratio of the medians.
#include "support/figure.h"
#include "timed_start.h"

#include "service/catalogue_service.h"
#include "signin/password_vault.h"
#include "signin/remembered_signin.h"
#include "signin/settings_file.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 9;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// marc.ini with "记住密码" ticked and the account, the password in the secret store, as a user
// who signed in before finds them.
bool write_returning_profile(const std::filesystem::path &config_folder)
{
    using namespace lorvane::signin;
    RememberedSignIn remembered(SettingsFile(config_folder / "lorvane" / std::string(kSettingsFileName)),
                                std::make_unique<PasswordVault>());
    bool saved = false;
    remembered.save(true, "demo", "demo", [&saved] {
        saved = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
    if (!saved) {
        QCoreApplication::exec();
    }
    return saved && !remembered.take_notice();
}

double timed(const char *program, const std::vector<std::string> &arguments,
             const std::vector<std::string> &environment, const std::filesystem::path &folder)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::filesystem::path log = folder / (std::filesystem::path(program).filename().string() + ".log");
    const double seconds = lorvane::bench::seconds_to_first_paint(command, environment, folder, log);
    if (seconds < 0) {
        std::fprintf(stderr, "bench: %s showed no window; its output follows\n", program);
        std::ifstream output(log);
        std::string line;
        while (std::getline(output, line)) {
            std::fprintf(stderr, "  %s\n", line.c_str());
        }
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const char *inside = std::getenv("LORVANE_IN_SECRET_STORE");
    if (inside == nullptr || std::strcmp(inside, "1") != 0) {
        std::vector<char *> again{const_cast<char *>(LORVANE_WITH_SECRET_STORE)};
        again.insert(again.end(), argv, argv + argc);
        again.push_back(nullptr);
        ::execv(LORVANE_WITH_SECRET_STORE, again.data());
        std::perror("bench: " LORVANE_WITH_SECRET_STORE);
        return 1;
    }
    QCoreApplication application(argc, argv);

    char folder_template[] = "/tmp/lorvane-cold-start-XXXXXX";
    if (::mkdtemp(folder_template) == nullptr) {
        std::perror("bench: mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = folder_template;
    std::filesystem::create_directories(folder / "home");
    if (!write_returning_profile(folder / "config")) {
        std::fprintf(stderr, "bench: the returning user's profile could not be written\n");
        return 1;
    }

    lorvane::service::CatalogueService service{lorvane::service::ServiceOptions{}};
    if (!service.start()) {
        std::fprintf(stderr, "bench: the catalogue service did not start: %s\n", service.error().c_str());
        return 1;
    }
    const lorvane::bench::VirtualDisplay display;
    const std::vector<std::string> environment = lorvane::bench::environment_with({
        {"DISPLAY", display.name()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"HOME", (folder / "home").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()},
        {"LANG", "C.UTF-8"},
        {"LC_ALL", ""},
    });
    const std::vector<std::string> client_arguments{"--service", service.base_url()};

    // One run of each first: the files they read are then in memory for every measured run.
    timed(LORVANE_BARE_WINDOW, {}, environment, folder);
    timed(LORVANE_CLIENT, client_arguments, environment, folder);
    std::vector<double> bare;
    std::vector<double> client;
    for (int run = 0; run < kRuns; ++run) {
        bare.push_back(timed(LORVANE_BARE_WINDOW, {}, environment, folder));
        client.push_back(timed(LORVANE_CLIENT, client_arguments, environment, folder));
        std::printf("run %d: bare window %.1f ms, client %.1f ms\n", run + 1, bare.back() * 1000, client.back() * 1000);
    }
    service.stop();
    std::filesystem::remove_all(folder);

    const double bare_median = median(bare);
    const double client_median = median(client);
    std::printf("median: bare window %.1f ms, client %.1f ms\n", bare_median * 1000, client_median * 1000);
    lorvane::bench::print_figure("cold_start_vs_bare_qt", client_median / bare_median, "<=", 1.5);
    return 0;
}
