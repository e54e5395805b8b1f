/*
 * Keeps the targets read from the settings file in memory with their passwords cleared, and
 * mirrors each change first to the file and then to the secret store. save and remove write the
 * file, update the vector, emit changed, and ask a fresh PasswordVault parented to the book to
 * write or erase the password. Each vault deletes itself later from its own answer callback.
 * with_passwords fills copies of the targets from separate asynchronous reads and hands them over
 * once the last read has answered.
 */
#include "app/target_book.h"

#include "app/target_settings.h"
#include "ui/qt_text.h"

#include <algorithm>

namespace lorvane::app {

TargetBook::TargetBook(signin::SettingsFile settings, QString vault_prefix, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), vault_prefix_(std::move(vault_prefix)),
      targets_(read_targets(settings_))
{
}

TargetBook::~TargetBook() = default;

QString TargetBook::vault_key(std::string_view name) const
{
    // The store key is the prefix followed by the name. With the default prefix and a target NAME,
    // the key is marc.ini/target/NAME.
    return vault_prefix_ + ui::qt_text(name);
}

const targets::Target *TargetBook::find(std::string_view name) const
{
    const auto found = std::find_if(targets_.begin(), targets_.end(), [&](const targets::Target &target) {
        // Returns the first target whose name matches ignoring case. The pointer into targets_ is
        // valid only until the vector next changes.
        return equals_ignoring_case(target.name, name);
    });
    return found == targets_.end() ? nullptr : &*found;
}

std::vector<Text> TargetBook::names_except(std::string_view except) const
{
    std::vector<Text> names;
    // An empty except keeps every name.
    for (const targets::Target &target : targets_)
        if (except.empty() || !equals_ignoring_case(target.name, except))
            names.push_back(target.name);
    return names;
}

// A vault per operation: it goes once its answer is in (the store's jobs outlive it safely).
signin::PasswordVault *TargetBook::vault(std::string_view name)
{
    // Parented to the book, so a vault is freed with the book at the latest; each caller also
    // deletes its vault later from the answer callback.
    return new signin::PasswordVault(vault_key(name), this);
}

bool TargetBook::save(const targets::Target &target, std::string_view old_name,
                      std::function<void(signin::VaultStatus)> stored)
{
    // The file is written before memory or the store are touched, so a failed write returns false
    // with nothing else changed.
    if (!write_target(settings_, target, old_name))
        return false;
    const targets::Target *old = old_name.empty() ? nullptr : find(old_name);
    // Copied now, because the assignment below overwrites the target that old points to.
    const Text old_kept_name = old != nullptr ? old->name : Text();
    const bool was_renamed = old != nullptr && old->name != target.name;
    if (old != nullptr) {
        // The index from the pointer replaces the entry in place, keeping its position. The
        // password is cleared here because the store holds it.
        targets::Target &kept = targets_[static_cast<std::size_t>(old - targets_.data())];
        kept = target;
        kept.password.clear();
    } else {
        targets_.push_back(target);
        targets_.back().password.clear();
    }
    if (was_renamed) {
        signin::PasswordVault *old_vault = vault(old_kept_name);
        old_vault->erase([old_vault](signin::VaultStatus) { old_vault->deleteLater(); });
    }
    signin::PasswordVault *store = vault(target.name);
    const auto answered = [store, stored = std::move(stored)](signin::VaultStatus status) {
        if (stored)
            stored(status);
        store->deleteLater();
    };
    // An empty password erases the entry. NotFound is reported as Done, because having nothing
    // stored is the wanted result.
    if (target.password.empty())
        store->erase([answered](signin::VaultStatus status) {
            answered(status == signin::VaultStatus::NotFound ? signin::VaultStatus::Done : status);
        });
    else
        store->write(target.password, answered);
    if (was_renamed)
        Q_EMIT renamed(old_kept_name, target.name);
    Q_EMIT changed();
    return true;
}

bool TargetBook::remove(std::string_view name)
{
    const targets::Target *target = find(name);
    if (target == nullptr)
        return true;
    // Copied first, because erasing from targets_ invalidates target.
    const Text kept_name = target->name;
    if (!erase_target(settings_, kept_name))
        return false;
    targets_.erase(targets_.begin() + (target - targets_.data()));
    signin::PasswordVault *store = vault(kept_name);
    store->erase([store](signin::VaultStatus) { store->deleteLater(); });
    Q_EMIT changed();
    return true;
}

void TargetBook::read_password(std::string_view name, std::function<void(const Text &)> done)
{
    signin::PasswordVault *store = vault(name);
    store->read([store, done = std::move(done)](signin::VaultStatus, const Text &password) {
        done(password);
        store->deleteLater();
    });
}

void TargetBook::with_passwords(const std::vector<Text> &names, std::function<void(std::vector<targets::Target>)> done)
{
    struct Gathering {
        std::vector<targets::Target> targets;
        std::size_t waiting = 0;
        std::function<void(std::vector<targets::Target>)> done;
    };
    // Shared by every read callback, so the gathered state lives until the last answer arrives.
    auto gathering = std::make_shared<Gathering>();
    gathering->done = std::move(done);
    for (const Text &name : names)
        if (const targets::Target *target = find(name))
            gathering->targets.push_back(*target);
    // Only a target with a user has a password to ask the store for.
    std::vector<std::size_t> asking;
    for (std::size_t i = 0; i < gathering->targets.size(); ++i)
        if (!gathering->targets[i].user.empty())
            asking.push_back(i);
    gathering->waiting = asking.size();
    // When no target needs asking, done runs at once, before with_passwords returns.
    if (asking.empty()) {
        gathering->done(std::move(gathering->targets));
        return;
    }
    for (const std::size_t i : asking) {
        // Each answer fills its own index, and the one that brings waiting to 0 hands over the
        // list. Example: names A, B, C, with B unknown and C without a user, give targets A and C
        // and a single read for A.
        read_password(gathering->targets[i].name, [gathering, i](const Text &password) {
            gathering->targets[i].password = password;
            if (--gathering->waiting == 0)
                gathering->done(std::move(gathering->targets));
        });
    }
}

} // namespace lorvane::app
