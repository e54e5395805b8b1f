// libgd through its table: every function there, and on Linux loaded only at the first use.
#include "platform/gd_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace lorvane::platform {
namespace {

#ifndef _WIN32
bool gd_is_mapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libgd.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}
#endif

TEST(GdLibrary, IsLoadedAtItsFirstUseWithEveryFunction)
{
#ifndef _WIN32
    EXPECT_FALSE(gd_is_mapped()); // a program that never draws never loads it
#endif
    const GdFunctions *table = gd();
    ASSERT_NE(table, nullptr);
#ifndef _WIN32
    EXPECT_TRUE(gd_is_mapped());
#endif
#define LORVANE_GD_CHECK(name) EXPECT_NE(table->name, nullptr) << #name;
    LORVANE_GD_FUNCTIONS(LORVANE_GD_CHECK)
#undef LORVANE_GD_CHECK
    EXPECT_EQ(gd(), table); // loaded once

    gdImagePtr picture = table->gdImageCreate(3, 2);
    ASSERT_NE(picture, nullptr);
    table->gdImageColorAllocate(picture, 255, 0, 0);
    int size = 0;
    void *gif = table->gdImageGifPtr(picture, &size);
    table->gdImageDestroy(picture);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(std::string(static_cast<const char *>(gif), 4), "GIF8");
    table->gdFree(gif);
}

} // namespace
} // namespace lorvane::platform
