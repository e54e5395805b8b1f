#pragma once
// PasswordVault: the remembered password in the system's secret store (Secret Service on
// Linux, Credential Manager on Windows) through QtKeychain. The store answers later, so every
// operation reports through a callback, on the GUI thread, unless the vault is gone by then.
#include "text/text.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace lorvane::signin {

enum class VaultStatus {
    Done,        // read, written or erased
    NotFound,    // nothing remembered (a read), or nothing to erase
    Unavailable, // no secret store could be reached, or it refused
};

class PasswordVault final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordVault)

public:
    // `key` names the one remembered password; tests give their own.
    explicit PasswordVault(QString key = QStringLiteral("marc.ini/remembered-password"), QObject *parent = nullptr);
    ~PasswordVault() override;

    static QString service_name() { return QStringLiteral("Lorvane"); }

    // The password's GBK bytes, when the store holds one.
    void read(std::function<void(VaultStatus, const Text &password)> done);
    void write(const Text &password, std::function<void(VaultStatus)> done);
    void erase(std::function<void(VaultStatus)> done);

private:
    QString key_;
};

} // namespace lorvane::signin
