#include "signin/password_vault.h"

#include <QCoreApplication>

#include <qt6keychain/keychain.h>

namespace lorvane::signin {
namespace {

VaultStatus status_of(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return VaultStatus::Done;
    case QKeychain::EntryNotFound:
        return VaultStatus::NotFound;
    default:
        return VaultStatus::Unavailable;
    }
}

// A job belongs to the application, not to the vault: the store's library may still call back
// into a job after the vault is gone (a window closed while the store answers), so a job lives
// until it has finished (auto-delete), and only its connection to the vault goes with the vault.
template <class JobType>
JobType *make_job(const QString &key)
{
    auto *job = new JobType(PasswordVault::service_name(), QCoreApplication::instance());
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain file instead of the store
    job->setKey(key);
    return job;
}

} // namespace

PasswordVault::PasswordVault(QString key, QObject *parent) : QObject(parent), key_(std::move(key)) {}

PasswordVault::~PasswordVault() = default;

void PasswordVault::read(std::function<void(VaultStatus, const Text &password)> done)
{
    auto *job = make_job<QKeychain::ReadPasswordJob>(key_);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job *finished) {
        const auto *read_job = static_cast<QKeychain::ReadPasswordJob *>(finished);
        const VaultStatus status = status_of(*read_job);
        const QByteArray bytes = status == VaultStatus::Done ? read_job->binaryData() : QByteArray();
        done(status, Text(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    job->start();
}

void PasswordVault::write(const Text &password, std::function<void(VaultStatus)> done)
{
    auto *job = make_job<QKeychain::WritePasswordJob>(key_);
    job->setBinaryData(QByteArray(password.data(), static_cast<qsizetype>(password.size())));
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job *finished) { done(status_of(*finished)); });
    job->start();
}

void PasswordVault::erase(std::function<void(VaultStatus)> done)
{
    auto *job = make_job<QKeychain::DeletePasswordJob>(key_);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job *finished) { done(status_of(*finished)); });
    job->start();
}

} // namespace lorvane::signin
