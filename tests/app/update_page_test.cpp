// Reading the service's update page: the two reads, the cut values, the notes text.
#include "app/texts.h"
#include "app/update_page.h"

#include <gtest/gtest.h>

namespace lorvane::app {
namespace {

using namespace std::string_literals;

TEST(UpdatePage, CutsVersionDownloadAndDescription)
{
    const UpdatePageValues page =
        cut_update_page("<meta name=\"description\" content=\"fixes\"><a version=\"1.4\" download=\"http://h/x.zip\">");
    EXPECT_EQ(page.version, "1.4");
    EXPECT_EQ(page.download, "http://h/x.zip");
    EXPECT_EQ(page.description, "fixes");
    const UpdatePageValues empty = cut_update_page("");
    EXPECT_EQ(empty.version, "");
    EXPECT_EQ(empty.download, "");
}

TEST(UpdatePage, StartupReadDecodesEscapesAndUtf8TheWindowReadDoesNot)
{
    const std::string page = "version=%221.3%22 description\" content=\"%E4%BF%AE\"";
    EXPECT_EQ(cut_update_page(startup_page_text(page)).version, "1.3");
    EXPECT_EQ(cut_update_page(raw_page_text(page)).version, "");
    // 修 in UTF-8 becomes its GBK bytes.
    EXPECT_EQ(cut_update_page(startup_page_text(page)).description, "\xD0\xDE");
}

TEST(UpdatePage, ReadsStopAtTheFirstZeroByte)
{
    const std::string page = "version=\"1.3\"\0version=\"9\""s;
    EXPECT_EQ(raw_page_text(page), "version=\"1.3\"");
    EXPECT_EQ(startup_page_text("\0version=\"1.3\""s), "");
}

struct VersionCase {
    const char *announced;
    bool differs;
};

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, OnlyTheExactTextMatches)
{
    EXPECT_EQ(version_differs(GetParam().announced, "1.3"), GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(Announced, Versions,
                         ::testing::Values(VersionCase{"1.3", false}, VersionCase{"1.30", true},
                                           VersionCase{"1.4", true}, VersionCase{"", true}, VersionCase{" 1.3", true},
                                           VersionCase{"1.2", true}));

TEST(UpdatePage, NotesCarryBothVersionsAndThirtySixHyphens)
{
    UpdatePageValues page;
    page.version = "1.4";
    page.download = "x";
    page.description = "y";
    // 当前为旧版V1.3，请下载升级版V1.4！ CR LF CR LF, 36 hyphens, CR LF, 本次更新主要内容：y
    const Text expected = "\xB5\xB1\xC7\xB0\xCE\xAA\xBE\xC9\xB0\xE6V1.3\xA3\xAC\xC7\xEB\xCF\xC2\xD4\xD8\xC9\xFD\xBC\xB6"
                          "\xB0\xE6V1.4\xA3\xA1\r\n\r\n" +
                          std::string(36, '-') +
                          "\r\n\xB1\xBE\xB4\xCE\xB8\xFC\xD0\xC2\xD6\xF7\xD2\xAA\xC4\xDA\xC8\xDD\xA3\xBAy";
    EXPECT_EQ(update_notes("", "1.3", page), expected);
    EXPECT_EQ(update_notes("old", "1.3", page), "old" + expected);
}

TEST(UpdatePage, StartupReadFindsTheErrorWordWhenTheServiceSendsItAsUtf8)
{
    EXPECT_TRUE(page_reports_error(startup_page_text("<p>\xE9\x94\x99\xE8\xAF\xAF</p>")));
    EXPECT_TRUE(page_reports_error(startup_page_text("<p>%E9%94%99%E8%AF%AF</p>")));
    // GBK bytes are not UTF-8: the start-up read turns them into replacement characters.
    EXPECT_FALSE(page_reports_error(startup_page_text("<p>\xB4\xED\xCE\xF3</p>")));
}

TEST(UpdatePage, ErrorWordIsFoundAtCharacterBoundariesOnly)
{
    EXPECT_TRUE(page_reports_error("<p>\xB4\xED\xCE\xF3</p>"));
    EXPECT_FALSE(page_reports_error(""));
    // The bytes of 错误 (B4 ED CE F3) starting on the second byte of another character.
    EXPECT_FALSE(page_reports_error("\xB4\xB4\xED\xCE\xF3\xA1"));
}

} // namespace
} // namespace lorvane::app
