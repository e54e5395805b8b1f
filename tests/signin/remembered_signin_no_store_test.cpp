// The remembered sign-in when no secret store can be reached (this test's D-Bus address leads
// nowhere): the account is still remembered, the password is not written anywhere, and the
// user is told once.
#include "signin/remembered_signin.h"

#include "../ui/qt_application.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace lorvane::signin {
namespace {

using lorvane::test::read_file_bytes;
using lorvane::test::wait_for;

TEST(RememberedSignInWithoutStore, AccountIsRememberedAndTheUserIsToldOnce)
{
    lorvane::test::TemporaryFolder folder;
    RememberedSignIn remembered(SettingsFile(folder / "marc.ini"), std::make_unique<PasswordVault>());
    int notices = 0;
    QObject::connect(&remembered, &RememberedSignIn::notice_ready, &remembered, [&] { ++notices; });

    bool saved = false;
    remembered.save(true, "reader", "secret", [&] { saved = true; });
    ASSERT_TRUE(wait_for([&] { return saved; }));

    const SettingsFile &settings = remembered.settings();
    EXPECT_EQ(settings.read(kPasswordSection, kRememberKey), kYes);
    EXPECT_EQ(settings.read(kUserSection, kAccountKey), "reader");
    EXPECT_EQ(read_file_bytes(settings.path()).find("secret"), std::string::npos);

    EXPECT_EQ(notices, 1);
    EXPECT_EQ(remembered.take_notice(), Text(kVaultWriteNotice));
    EXPECT_FALSE(remembered.take_notice().has_value());

    // A second failure in the same run tells nothing new.
    saved = false;
    remembered.save(true, "reader", "secret", [&] { saved = true; });
    ASSERT_TRUE(wait_for([&] { return saved; }));
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(remembered.take_notice().has_value());
}

TEST(RememberedSignInWithoutStore, PrefillStillShowsTheAccount)
{
    lorvane::test::TemporaryFolder folder;
    const SettingsFile settings(folder / "marc.ini");
    settings.write(kPasswordSection, kRememberKey, kYes);
    settings.write(kUserSection, kAccountKey, "reader");
    RememberedSignIn remembered(SettingsFile(folder / "marc.ini"), std::make_unique<PasswordVault>());
    std::optional<LoginPrefill> prefill;
    remembered.load([&](const LoginPrefill &ready) { prefill = ready; });
    ASSERT_TRUE(wait_for([&] { return prefill.has_value(); }));
    EXPECT_EQ(prefill->remember, LoginPrefill::Remember::Yes);
    EXPECT_EQ(prefill->account, "reader");
    EXPECT_EQ(prefill->password, "");
    EXPECT_EQ(remembered.take_notice(), Text(kVaultReadNotice));
}

} // namespace
} // namespace lorvane::signin
