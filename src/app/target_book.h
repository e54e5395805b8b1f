#pragma once
// TargetBook: the library catalogue targets of the window, as marc.ini keeps them
// (target_settings.h), with each target's password in the system's secret store, one entry per
// target ("marc.ini/target/NAME"). The file is read once and written at each change; the store
// answers later, so everything that needs a password reports through a callback on the GUI
// thread.
#include "signin/password_vault.h"
#include "signin/settings_file.h"
#include "targets/target.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvane::app {

class TargetBook final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TargetBook)

public:
    // `vault_prefix` starts each target's key in the store (tests give their own).
    TargetBook(signin::SettingsFile settings, QString vault_prefix, QObject *parent = nullptr);
    ~TargetBook() override;

    static QString default_vault_prefix() { return QStringLiteral("marc.ini/target/"); }
    QString vault_key(std::string_view name) const;

    // As the file keeps them, passwords empty.
    const std::vector<targets::Target> &targets() const { return targets_; }
    const targets::Target *find(std::string_view name) const;
    // The names of the targets but `except` (ignoring ASCII case): those a new name may not take.
    std::vector<Text> names_except(std::string_view except) const;

    // Adds `target` (old_name empty) or replaces the target called `old_name`: the file first,
    // then its password (an empty one is erased from the store, as is the old name's on a
    // rename). False when the file could not be written: nothing changed then. `stored` hears
    // whether the store took the password.
    bool save(const targets::Target &target, std::string_view old_name,
              std::function<void(signin::VaultStatus)> stored = {});
    // Removes the target from the file and its password from the store.
    bool remove(std::string_view name);

    // The password the store keeps for the target (empty when none or unreachable).
    void read_password(std::string_view name, std::function<void(const Text &)> done);
    // The targets named (unknown names left out), each with its password, in the order named.
    void with_passwords(const std::vector<Text> &names, std::function<void(std::vector<targets::Target>)> done);

Q_SIGNALS:
    // A target was renamed by save() (before changed()).
    void renamed(const Text &old_name, const Text &new_name);
    // A target was added, changed or removed.
    void changed();

private:
    signin::PasswordVault *vault(std::string_view name);

    signin::SettingsFile settings_;
    QString vault_prefix_;
    std::vector<targets::Target> targets_;
};

} // namespace lorvane::app
