#pragma once
// RememberedSignIn: what the login window shows when it opens (the prefill), and what an
// accepted sign-in leaves behind. The account and the "remember" choice live in marc.ini,
// the password in the system's secret store. Where no store can be reached the account is
// still remembered, and the user is told once (a notice the window shows where it can be
// read).
#include "signin/password_vault.h"
#include "signin/settings_file.h"
#include "text/gbk_literal.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace lorvane::signin {

inline constexpr std::string_view kVaultWriteNotice = "系统密码库不可用，密码没有保存；账号已记住。"_gbk;
inline constexpr std::string_view kVaultReadNotice = "系统密码库不可用，记住的密码无法读取。"_gbk;

// The login fields as the settings fill them.
struct LoginPrefill {
    enum class Remember {
        Yes,       // "真": box ticked, account and password filled, focus on the login button
        No,        // "假": box cleared, account filled (often empty), focus on the account
        Unchanged, // anything else, or no file: the window keeps its design state
    };
    Remember remember = Remember::Unchanged;
    Text account;
    Text password; // GBK, up to its first zero byte; only with Yes
};

class RememberedSignIn final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RememberedSignIn)

public:
    RememberedSignIn(SettingsFile settings, std::unique_ptr<PasswordVault> vault, QObject *parent = nullptr);
    ~RememberedSignIn() override;

    const SettingsFile &settings() const { return settings_; }

    // Reads marc.ini and, when the password is remembered, the secret store; `ready` gets the
    // prefill (at once, or when the store has answered). A Base64 password of an older file
    // is decoded for this prefill, moved into the store and blanked in the file.
    void load(std::function<void(const LoginPrefill &)> ready);

    // Starts reading the remembered password from the store now, when marc.ini says one is kept
    // there, so that the next load() finds it read or on its way: the store answers slowly (a
    // D-Bus session of its own, the Secret Service's), and the login window shows only once its
    // fields are filled. Reads nothing that load() would not; marc.ini is not written.
    void prefetch();

    // After an accepted sign-in, in the order of the file's keys: with `remember`, "真", the
    // account and an empty "密码", and the password into the store; without, empty account and
    // password, "假", and the store forgets the password. The file is then made owner-only.
    // `saved` runs when the store has answered.
    void save(bool remember, const Text &account, const Text &password, std::function<void()> saved = {});

    // The notice for the user when the store could not be used, handed out once per run.
    std::optional<Text> take_notice();

Q_SIGNALS:
    // A notice is waiting (emitted once, when the store first fails).
    void notice_ready();

private:
    using StoreAnswer = std::function<void(VaultStatus, const Text &password)>;

    void note_problem(std::string_view notice);
    // The store's answer to the read prefetch() started, else a read of its own.
    void read_store(StoreAnswer answer);

    SettingsFile settings_;
    std::unique_ptr<PasswordVault> vault_;
    // The read prefetch() started: running, or its answer until load() takes it.
    enum class Prefetch { None, Running, Answered };
    Prefetch prefetch_ = Prefetch::None;
    VaultStatus prefetched_status_ = VaultStatus::NotFound;
    Text prefetched_password_;
    StoreAnswer after_prefetch_; // a load() that came while the read ran
    std::optional<Text> pending_notice_;
    bool notice_given_ = false;
};

} // namespace lorvane::signin
