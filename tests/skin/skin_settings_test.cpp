/*
 * Checks the default settings, how to_argb packs a colour with or without its alpha, when a given
 * veil alpha makes the settings answer colours, and how resolve_accent picks the accent.
 */
#include "skin/skin_settings.h"

#include <gtest/gtest.h>

namespace lorvane::skin {
namespace {

TEST(SkinSettings, StartUpValuesAndArgb)
{
    const SkinSettings settings;
    EXPECT_TRUE(settings.controls_enabled);
    EXPECT_EQ(settings.veil_alpha, 160);
    EXPECT_FALSE(settings.veil_alpha_given);
    EXPECT_EQ(settings.accent, rgb(34, 202, 221));
    EXPECT_TRUE(settings.first_size_pending);
    // Alpha 100 is 0x64 in the top byte, above red, green and blue as 0x22, 0xCA and 0xDD; false
    // puts 0xFF there whatever the alpha.
    EXPECT_EQ(to_argb(rgb(34, 202, 221), 100, true), 0x6422CADDU);
    EXPECT_EQ(to_argb(rgb(34, 202, 221), 100, false), 0xFF22CADDU);
}

TEST(SkinSettings, VeilAlphaGivenGatesTheColours)
{
    SkinSettings settings;
    set_veil(settings, true);
    EXPECT_FALSE(settings.answers_colours()) << "without an alpha the controls keep their colours";
    EXPECT_EQ(settings.veil_alpha, 160);
    set_veil(settings, true, 50);
    EXPECT_TRUE(settings.answers_colours());
    EXPECT_EQ(settings.veil_alpha, 50);
    set_veil(settings, false, 50);
    EXPECT_FALSE(settings.answers_colours());
}

TEST(SkinSettings, AccentFollowsTheBackgroundOrReturnsToTheDefault)
{
    const ColourRef background = rgb(10, 20, 30);
    // -1 makes the accent the background colour; no value gives the default; any other number is
    // taken as the colour itself.
    EXPECT_EQ(resolve_accent(-1, background), background);
    EXPECT_EQ(resolve_accent(std::nullopt, background), rgb(34, 202, 221));
    EXPECT_EQ(resolve_accent(static_cast<std::int64_t>(rgb(1, 2, 3)), background), rgb(1, 2, 3));
}

} // namespace
} // namespace lorvane::skin
