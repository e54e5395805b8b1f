/*
 * Builds the login prefill from the settings file and the password store, and records the user's
 * choice after a sign-in. load() answers at once or waits for the store through read_store(),
 * which takes over a read that prefetch() may have started; prefetch_, the cached answer and
 * after_prefetch_ carry that hand-over. Store failures go through note_problem(), which keeps at
 * most one notice.
 */
#include "signin/remembered_signin.h"

#include "text/base64.h"

#include <utility>

namespace lorvane::signin {

RememberedSignIn::RememberedSignIn(SettingsFile settings, std::unique_ptr<PasswordVault> vault, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), vault_(std::move(vault))
{
    // Clears any Qt parent so that only vault_ deletes the vault.
    vault_->setParent(nullptr);
}

RememberedSignIn::~RememberedSignIn() = default;

void RememberedSignIn::load(std::function<void(const LoginPrefill &)> ready)
{
    LoginPrefill prefill;
    const Text remember = settings_.read(kPasswordSection, kRememberKey);
    if (remember == kNo) {
        prefill.remember = LoginPrefill::Remember::No;
        prefill.account = settings_.read(kUserSection, kAccountKey);
        ready(prefill);
        return;
    }
    // Only exactly kYes or kNo count; any other value, or no key, leaves the prefill Unchanged.
    if (remember != kYes) {
        ready(prefill);
        return;
    }
    prefill.remember = LoginPrefill::Remember::Yes;
    prefill.account = settings_.read(kUserSection, kAccountKey);

    const Text legacy = settings_.read(kUserSection, kPasswordKey);
    if (!legacy.empty()) {
        // An older file kept the password as Base64: read it this once, move it into the
        // store and blank it in the file, whether or not the store takes it.
        prefill.password = Text(up_to_first_zero(base64_decode(legacy)));
        // ready() runs without waiting for the store's write.
        settings_.write(kUserSection, kPasswordKey, "");
        settings_.restrict_to_owner();
        vault_->write(prefill.password, [this](VaultStatus status) {
            if (status == VaultStatus::Unavailable) {
                note_problem(kVaultWriteNotice);
            }
        });
        ready(prefill);
        return;
    }
    // prefill is captured by value and the lambda is mutable, so the password is set on that copy
    // before ready() gets it.
    read_store([this, prefill, ready = std::move(ready)](VaultStatus status, const Text &password) mutable {
        if (status == VaultStatus::Done) {
            prefill.password = Text(up_to_first_zero(password));
        } else if (status == VaultStatus::Unavailable) {
            note_problem(kVaultReadNotice);
        }
        ready(prefill);
    });
}

void RememberedSignIn::prefetch()
{
    // A second call before load() does nothing.
    if (prefetch_ != Prefetch::None || settings_.read(kPasswordSection, kRememberKey) != kYes ||
        !settings_.read(kUserSection, kPasswordKey).empty()) {
        return; // nothing kept in the store, or an older file's password that load() moves there
    }
    prefetch_ = Prefetch::Running;
    vault_->read([this](VaultStatus status, const Text &password) {
        // A load() came while the read ran. The state goes back to None and exchange empties
        // after_prefetch_ before the call, so a later load() reads afresh.
        if (after_prefetch_) {
            prefetch_ = Prefetch::None;
            std::exchange(after_prefetch_, nullptr)(status, password);
            return;
        }
        prefetch_ = Prefetch::Answered;
        prefetched_status_ = status;
        prefetched_password_ = password;
    });
}

void RememberedSignIn::read_store(StoreAnswer answer)
{
    switch (prefetch_) {
    // Only one waiting callback is kept; a second load() during the read replaces the first.
    case Prefetch::Running:
        after_prefetch_ = std::move(answer);
        return;
    case Prefetch::Answered:
        prefetch_ = Prefetch::None;
        answer(prefetched_status_, std::exchange(prefetched_password_, Text()));
        return;
    case Prefetch::None:
        vault_->read(std::move(answer));
        return;
    }
}

void RememberedSignIn::save(bool remember, const Text &account, const Text &password, std::function<void()> saved)
{
    // An unavailable store is reported only when a password was to be stored, so a failed erase
    // stays silent; `saved` runs in every case.
    auto finished = [this, saved = std::move(saved), remember](VaultStatus status) {
        if (remember && status == VaultStatus::Unavailable) {
            note_problem(kVaultWriteNotice);
        }
        if (saved) {
            saved();
        }
    };
    // A failed write of the file is ignored: the hand-over to the main window goes on.
    if (remember) {
        settings_.write(kPasswordSection, kRememberKey, kYes);
        settings_.write(kUserSection, kAccountKey, account);
        settings_.write(kUserSection, kPasswordKey, "");
        settings_.restrict_to_owner();
        vault_->write(password, std::move(finished));
    } else {
        settings_.write(kUserSection, kAccountKey, "");
        settings_.write(kUserSection, kPasswordKey, "");
        settings_.write(kPasswordSection, kRememberKey, kNo);
        settings_.restrict_to_owner();
        vault_->erase(std::move(finished));
    }
}

std::optional<Text> RememberedSignIn::take_notice()
{
    // At most one notice per object: once taken, later problems are neither kept nor signalled.
    if (notice_given_ || !pending_notice_) {
        return std::nullopt;
    }
    notice_given_ = true;
    return std::exchange(pending_notice_, std::nullopt);
}

void RememberedSignIn::note_problem(std::string_view notice)
{
    if (!notice_given_ && !pending_notice_) {
        pending_notice_ = Text(notice);
        Q_EMIT notice_ready();
    }
}

} // namespace lorvane::signin
