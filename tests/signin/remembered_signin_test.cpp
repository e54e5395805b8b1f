// The remembered sign-in against a real Secret Service (gnome-keyring in the private D-Bus
// session that scripts/with-secret-store starts).
#include "signin/remembered_signin.h"

#include "../ui/qt_application.h"
#include "support/test_paths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace lorvane::signin {
namespace {

using lorvane::test::read_file_bytes;
using lorvane::test::wait_for;

// Each test gets its own temporary folder for the settings file and its own vault key. TearDown
// erases that key from the store, so a password saved by one test is gone before the next one
// starts.
class RememberedSignInTest : public ::testing::Test {
protected:
    // A vault key of this test only, so tests never see each other's password.
    QString vault_key() const
    {
        // The running test's name follows the prefix, for example
        // "lorvane-test/FalseFillsTheAccountOnly". This lets open(), vault_read() and TearDown
        // reach the same store entry within one test.
        return QStringLiteral("lorvane-test/") +
               QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Each call builds a new RememberedSignIn over the same settings path and vault key. A second
    // call therefore sees only what an earlier one left in the file and the store, as after a
    // restart.
    std::unique_ptr<RememberedSignIn> open() const
    {
        return std::make_unique<RememberedSignIn>(SettingsFile(folder_ / "marc.ini"),
                                                  std::make_unique<PasswordVault>(vault_key()));
    }

    // load answers through a callback that may fire later, so this waits for it. If the callback
    // never fires, the failed expectation is recorded and a default LoginPrefill is returned, so
    // the caller's field checks still run and report.
    LoginPrefill load(RememberedSignIn &remembered) const
    {
        std::optional<LoginPrefill> prefill;
        remembered.load([&](const LoginPrefill &ready) { prefill = ready; });
        EXPECT_TRUE(wait_for([&] { return prefill.has_value(); }));
        return prefill.value_or(LoginPrefill{});
    }

    void save(RememberedSignIn &remembered, bool remember, const Text &account, const Text &password) const
    {
        bool saved = false;
        remembered.save(remember, account, password, [&] { saved = true; });
        // ASSERT_TRUE here returns only from this helper, so the calling test goes on after a
        // failed wait.
        ASSERT_TRUE(wait_for([&] { return saved; }));
    }

    // Reads the fixture's key through a separate PasswordVault, without RememberedSignIn, so the
    // tests see what the store itself holds. If no answer comes, Unavailable is returned, and the
    // password is copied out only when a pointer is given.
    VaultStatus vault_read(Text *password = nullptr) const
    {
        PasswordVault vault(vault_key());
        std::optional<VaultStatus> status;
        vault.read([&](VaultStatus answer, const Text &stored) {
            status = answer;
            if (password != nullptr) {
                *password = stored;
            }
        });
        EXPECT_TRUE(wait_for([&] { return status.has_value(); }));
        return status.value_or(VaultStatus::Unavailable);
    }

    void TearDown() override
    {
        PasswordVault vault(vault_key());
        bool done = false;
        vault.erase([&](VaultStatus) { done = true; });
        // The result of the wait is not checked, so an erase that never answers does not make
        // teardown fail.
        wait_for([&] { return done; });
    }

    lorvane::test::TemporaryFolder folder_;
};

// Raw byte strings that mix high bytes with '&', '=' and spaces, which check that both values pass
// through the file and the store unchanged.
const Text kAccount = "\xCD\xBC\xCA\xE9 a&b";            // 图书 a&b
const Text kPassword = "p&w=\xC3\xDC\xC2\xEB \xA1\xA1x"; // p&w=密码, a full-width space, x

TEST_F(RememberedSignInTest, RememberedPasswordSurvivesARestartAndNeverTouchesTheFile)
{
    {
        auto first_run = open();
        save(*first_run, true, kAccount, kPassword);
        // A save that reached the store raises no notice.
        EXPECT_FALSE(first_run->take_notice().has_value());
    }
    const SettingsFile settings(folder_ / "marc.ini");
    EXPECT_EQ(settings.read(kPasswordSection, kRememberKey), kYes);
    EXPECT_EQ(settings.read(kUserSection, kAccountKey), kAccount);
    // With "<absent>" as the default, an empty result means the password key exists but is blank.
    EXPECT_EQ(settings.read(kUserSection, kPasswordKey, "<absent>"), "");
    // Searches the raw file bytes rather than parsed values for the password's plain start.
    EXPECT_EQ(read_file_bytes(settings.path()).find("p&w"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(settings.path().c_str(), &info), 0);
    // Among the permission bits, only owner read and write may be set.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto next_run = open();
    const LoginPrefill prefill = load(*next_run);
    EXPECT_EQ(prefill.remember, LoginPrefill::Remember::Yes);
    EXPECT_EQ(prefill.account, kAccount);
    EXPECT_EQ(prefill.password, kPassword);
}

TEST_F(RememberedSignInTest, PrefetchedPasswordReachesTheLoadThatFollows)
{
    // The RememberedSignIn from open() is destroyed at the end of this statement, after save has
    // already waited for its callback.
    save(*open(), true, kAccount, kPassword);
    // The load comes while the store is still answering, or after it has (most likely after a
    // second); a second load reads the store again.
    for (const int pause_ms : {0, 1000}) {
        auto remembered = open();
        remembered->prefetch();
        remembered->prefetch(); // a second call starts no second read
        QTest::qWait(pause_ms);
        const LoginPrefill prefill = load(*remembered);
        EXPECT_EQ(prefill.remember, LoginPrefill::Remember::Yes) << pause_ms;
        EXPECT_EQ(prefill.account, kAccount) << pause_ms;
        EXPECT_EQ(prefill.password, kPassword) << pause_ms;
        EXPECT_EQ(load(*remembered).password, kPassword) << pause_ms;
        EXPECT_FALSE(remembered->take_notice().has_value()) << pause_ms;
    }
}

TEST_F(RememberedSignInTest, NotRememberingWritesFalseEmptiesTheFieldsAndForgetsThePassword)
{
    auto remembered = open();
    save(*remembered, true, kAccount, kPassword);
    // Makes sure the password is really in the store before checking that remember=false removes
    // it.
    ASSERT_EQ(vault_read(), VaultStatus::Done);

    save(*remembered, false, kAccount, kPassword);
    const SettingsFile settings(folder_ / "marc.ini");
    EXPECT_EQ(settings.read(kPasswordSection, kRememberKey), kNo);
    EXPECT_EQ(settings.read(kUserSection, kAccountKey, "<absent>"), "");
    EXPECT_EQ(settings.read(kUserSection, kPasswordKey, "<absent>"), "");
    // NotFound rather than Unavailable: the store answered and has no entry under this key.
    EXPECT_EQ(vault_read(), VaultStatus::NotFound);

    const LoginPrefill prefill = load(*open());
    EXPECT_EQ(prefill.remember, LoginPrefill::Remember::No);
    EXPECT_EQ(prefill.account, "");
    EXPECT_EQ(prefill.password, "");
}

TEST_F(RememberedSignInTest, FalseFillsTheAccountOnly)
{
    const SettingsFile settings(folder_ / "marc.ini");
    settings.write(kPasswordSection, kRememberKey, kNo);
    settings.write(kUserSection, kAccountKey, "reader");
    // Even with a password written in the file, remember set to No gives an empty password.
    settings.write(kUserSection, kPasswordKey, "YWJj");
    const LoginPrefill prefill = load(*open());
    EXPECT_EQ(prefill.remember, LoginPrefill::Remember::No);
    EXPECT_EQ(prefill.account, "reader");
    EXPECT_EQ(prefill.password, "");
}

TEST_F(RememberedSignInTest, NoFileOrAnotherValueChangesNothing)
{
    // With no settings file at all, the prefill leaves the form as it is.
    EXPECT_EQ(load(*open()).remember, LoginPrefill::Remember::Unchanged);
    const SettingsFile settings(folder_ / "marc.ini");
    settings.write(kPasswordSection, kRememberKey, "1");
    settings.write(kUserSection, kAccountKey, "reader");
    const LoginPrefill prefill = load(*open());
    EXPECT_EQ(prefill.remember, LoginPrefill::Remember::Unchanged);
    // Only the yes and no values count: "1" leaves everything unchanged, and the written account
    // is not filled in either.
    EXPECT_EQ(prefill.account, "");
}

TEST_F(RememberedSignInTest, OlderBase64PasswordMovesIntoTheStoreAndIsBlanked)
{
    const SettingsFile settings(folder_ / "marc.ini");
    settings.write(kPasswordSection, kRememberKey, kYes);
    settings.write(kUserSection, kAccountKey, "reader");
    settings.write(kUserSection, kPasswordKey, "YWJj"); // "abc"

    auto remembered = open();
    // Even with a prefetch already started, load must still return the password taken from the
    // file.
    remembered->prefetch(); // leaves the older file's password to load()
    const LoginPrefill prefill = load(*remembered);
    EXPECT_EQ(prefill.remember, LoginPrefill::Remember::Yes);
    EXPECT_EQ(prefill.password, "abc");
    EXPECT_EQ(settings.read(kUserSection, kPasswordKey, "<absent>"), "");

    Text stored;
    // Retried with wait_for because the move into the store may finish after load's callback has
    // fired.
    ASSERT_TRUE(wait_for([&] { return vault_read(&stored) == VaultStatus::Done; }));
    EXPECT_EQ(stored, "abc");
    EXPECT_EQ(load(*open()).password, "abc");
    EXPECT_FALSE(remembered->take_notice().has_value());
}

TEST_F(RememberedSignInTest, UnpaddedOlderPasswordStopsAtItsFirstZeroByte)
{
    const SettingsFile settings(folder_ / "marc.ini");
    settings.write(kPasswordSection, kRememberKey, kYes);
    settings.write(kUserSection, kPasswordKey, "YQ"); // 'a' and two zero bytes
    EXPECT_EQ(load(*open()).password, "a");
}

} // namespace
} // namespace lorvane::signin
