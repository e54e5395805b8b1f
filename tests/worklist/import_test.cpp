/*
 * Checks the ISBN import from raw bytes and from a chosen file. import_isbn_bytes cuts the bytes
 * into rows at CR LF pairs only and stops at the first zero byte. It numbers each row from one in
 * column 0, puts the line in column 1, and replaces whatever the list held. A random-bytes test
 * holds for_each_crlf_line, count_crlf_lines and crlf_line_bound against a plain walk built on
 * gbk_char_length. import_isbn_file is driven through a stub dialog callback for a cancelled
 * dialog, a real temporary file, files refused for a zero byte, missing or unreadable paths, and
 * very large inputs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/test_paths.h"
#include "worklist/import.h"
#include "worklist/line_split.h"

namespace lorvane {
namespace {

// Expected message texts as raw bytes in the program's multibyte encoding; the trailing comments
// show how they read.
const Text kDone = "\xCA\xFD\xBE\xDD\xB5\xBC\xC8\xEB\xCD\xEA\xB1\xCF!";              // 数据导入完毕!
const Text kChooseTxt = "\xC7\xEB\xD1\xA1\xD4\xF1txt\xCE\xC4\xB1\xBE!";              // 请选择txt文本!
const Text kWrongTitle = "\xD5\xE2\xD1\xF9\xCA\xC7\xB2\xBB\xB6\xD4\xB5\xC4\xC5\xB6"; // 这样是不对的哦

// One parametrized case; its name becomes the test-name suffix through the lambda after the
// values, so it must be an identifier unique among the cases.
struct ImportCase {
    const char *name;
    Bytes bytes;
    std::vector<Text> isbns; // column 1 of each row; empty: the "choose a txt" message
};

class ImportBytes : public testing::TestWithParam<ImportCase> {};

// Every case starts from a list holding one old row. Matching the size therefore proves the import
// replaces the list rather than appending to it.
TEST_P(ImportBytes, CutsLinesAndNumbersRows)
{
    const ImportCase &c = GetParam();
    ResultList list;
    list.append_row({{1, "old"}});
    const ImportOutcome outcome = import_isbn_bytes(list, c.bytes);
    ASSERT_EQ(list.size(), c.isbns.size());
    EXPECT_EQ(outcome.rows, c.isbns.size());
    for (std::size_t i = 0; i < c.isbns.size(); ++i) {
        EXPECT_EQ(list.cell(i, 1), c.isbns[i]) << "row " << i;
        // Row numbers are one-based decimal text, e.g. index 2 reads "3".
        EXPECT_EQ(list.cell(i, 0), std::to_string(i + 1));
        EXPECT_FALSE(list.is_checked(i));
    }
    // An empty expectation stands for an import that found no line: style 16 with the wrong-input
    // title. Any rows give the done text with style 64 and no title given.
    if (c.isbns.empty())
        EXPECT_EQ(outcome.message, (UserMessage{kChooseTxt, 16, kWrongTitle}));
    else
        EXPECT_EQ(outcome.message, (UserMessage{kDone, 64}));
}

// A trailing CR LF adds no empty row, while lone LF or CR stay inside the line. Spaces, byte order
// marks and high bytes pass through unchanged. A zero byte ends the text, so FF FE 39 00 37 00
// leaves one row, FF FE 39.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportBytes,
    testing::Values(ImportCase{"two_lines_with_final_crlf", "A\r\nB\r\n", {"A", "B"}},
                    ImportCase{"two_lines_without_final_crlf", "A\r\nB", {"A", "B"}},
                    ImportCase{"empty_line_between", "A\r\n\r\nB", {"A", "", "B"}},
                    ImportCase{"only_crlf", "\r\n", {""}},
                    ImportCase{"line_feeds_only_make_one_row", "A\nB\n", {"A\nB\n"}},
                    ImportCase{"lone_cr_does_not_cut", "A\rB\r\nC\r", {"A\rB", "C\r"}},
                    ImportCase{"cr_cr_lf", "A\r\r\nB", {"A\r", "B"}},
                    ImportCase{"spaces_stay", "  9787 \xA1\xA1\r\n", {"  9787 \xA1\xA1"}},
                    ImportCase{"utf8_bom_stays_in_first_isbn",
                               "\xEF\xBB\xBF"
                               "978\r\n979",
                               {"\xEF\xBB\xBF"
                                "978",
                                "979"}},
                    ImportCase{"utf16_stops_at_first_zero",
                               Bytes("\xFF\xFE"
                                     "9\0"
                                     "7\0",
                                     6),
                               {"\xFF\xFE"
                                "9"}},
                    ImportCase{"utf16_big_endian_is_empty",
                               Bytes("\xFE\xFF\0"
                                     "9",
                                     4),
                               {"\xFE\xFF"}},
                    ImportCase{"text_after_zero_is_dropped", Bytes("A\r\nB\0C\r\nD", 9), {"A", "B"}},
                    // A lead byte before CR LF stands alone; the pair still cuts.
                    ImportCase{"lead_byte_before_crlf", "\xB0\r\n\xB0\xA1\r\n", {"\xB0", "\xB0\xA1"}},
                    ImportCase{"lone_lead_byte_at_end", "978\r\n\xB0", {"978", "\xB0"}},
                    ImportCase{"binary_bytes_pass_through", "\x1D\x1E\x1F\xFF\r\n\x80", {"\x1D\x1E\x1F\xFF", "\x80"}},
                    ImportCase{"empty_file", "", {}}, ImportCase{"first_byte_zero", Bytes("\0A\r\n", 4), {}}),
    [](const testing::TestParamInfo<ImportCase> &c) { return std::string(c.param.name); });

// The cut, written as the character-by-character walk it stands for.
std::vector<std::string> walk_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A CR LF pair is only tested where a character starts; otherwise the walk steps over a whole
    // character of gbk_char_length bytes.
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            lines.push_back(text.substr(start, pos - start));
            pos += 2;
            start = pos;
            continue;
        }
        pos += gbk_char_length(text, pos);
    }
    // A remainder becomes a last line only when non-empty, which is why "A\r\nB\r\n" gives two
    // rows while "\r\n" alone still gives one empty row.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

TEST(LineSplit, MatchesTheCharacterWalkOnRandomBytes)
{
    // Fixed seed 5 keeps the 3000 rounds reproducible, and a failure prints the offending text.
    std::mt19937 random(5);
    // CR and LF appear several times so pairs are frequent, high bytes such as B0 mix with them,
    // and sizeof counts the terminating zero, so zero bytes occur too.
    static const char kBytes[] = "\r\n\r\nab\xB0\xA1\x81\x0D\x40\xFE\x0A"; // and the terminating zero
    const std::string alphabet(kBytes, sizeof kBytes);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Sizes run from 0 to 39, so empty text is covered.
        const std::size_t size = random() % 40;
        for (std::size_t i = 0; i < size; ++i)
            text += alphabet[random() % alphabet.size()];
        std::vector<std::string> lines;
        for_each_crlf_line(text, [&](std::string_view line) { lines.emplace_back(line); });
        ASSERT_EQ(lines, walk_lines(text)) << testing::PrintToString(text);
        // count_crlf_lines must be exact, but crlf_line_bound only has to be at least the real
        // count.
        ASSERT_EQ(count_crlf_lines(text), lines.size());
        ASSERT_GE(crlf_line_bound(text), lines.size());
    }
}

// A cancelled dialog still empties the list, unlike a refused file.
TEST(Import, NoFileChosenEmptiesTheListAndAsksForATxt)
{
    ResultList list;
    list.append_row({{1, "old"}});
    const ImportOutcome outcome = import_isbn_file(list, [](const FileDialogRequest &) { return std::nullopt; });
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(outcome.message.text, kChooseTxt);
}

TEST(Import, TheListStaysWhileTheDialogIsOpen)
{
    ResultList list;
    list.append_row({{1, "old"}});
    // Sentinel 99 proves the callback actually ran and saw the list size.
    std::size_t rows_during_dialog = 99;
    FileDialogRequest seen;
    import_isbn_file(list, [&](const FileDialogRequest &request) {
        rows_during_dialog = list.size();
        seen = request;
        return std::nullopt;
    });
    EXPECT_EQ(rows_during_dialog, 1u); // a refused file must find the list as it was
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(seen.mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(seen.title,
              "\xC7\xEB\xD1\xA1\xD4\xF1\xD3\xFB\xB5\xBC\xC8\xEB\xB5\xC4\xCE\xC4\xB1\xBE"); // 请选择欲导入的文本
    EXPECT_EQ(seen.filter, "\xD0\xE8\xB2\xC9\xB9\xBA\xB5\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE|*.txt");
    EXPECT_EQ(seen.default_extension, "txt");
    EXPECT_TRUE(seen.start_on_desktop);
}

TEST(Import, ReadsTheChosenFile)
{
    test::TemporaryFolder folder;
    {
        // Written in binary so the CR LF pairs reach the import as written; the inner block closes
        // the stream before the import reads the file.
        std::ofstream out(folder / "isbn.txt", std::ios::binary);
        out << "9787111111111\r\n9787222222222\r\n";
    }
    ResultList list;
    const ImportOutcome outcome =
        import_isbn_file(list, [&](const FileDialogRequest &) { return std::optional(folder / "isbn.txt"); });
    EXPECT_EQ(outcome.rows, 2u);
    EXPECT_EQ(list.cell(1, 1), "9787222222222");
    EXPECT_EQ(outcome.message.text, kDone);
}

// A zero byte anywhere refuses the whole file, even after the last line. The old row survives, and
// import_refusal gives the same message straight from the bytes without a list.
TEST(Import, AFileWithAZeroByteIsRefusedAndTheListStays)
{
    const UserMessage refused{
        "\xD5\xE2\xB8\xF6\xCE\xC4\xBC\xFE\xBA\xAC\xD3\xD0\xC1\xE3\xD7\xD6\xBD\xDA\xA3\xAC\xB2\xBB"
        "\xCA\xC7GBK\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\xA3\xA8\xBF\xC9\xC4\xDC\xCA\xC7\xCD\xBC\xC6\xAC"
        "\xBB\xF2UTF-16\xCE\xC4\xB1\xBE\xA3\xA9\xA3\xAC\xC1\xD0\xB1\xED\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4",
        16, kWrongTitle}; // 这个文件含有零字节，不是GBK文本文件（可能是图片或UTF-16文本），列表保持不变
    struct Case {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"first byte zero", Bytes("\0A\r\n", 4)},
        {"UTF-16 text", Bytes("\xFF\xFE"
                              "9\0"
                              "7\0"
                              "\r\0\n\0",
                              10)},
        {"a picture", Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)},
        {"a zero byte after the last line", Bytes("9787111075868\r\n\0", 16)},
    };
    test::TemporaryFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the same file through a temporary stream that closes at the end of
        // the statement.
        std::ofstream(folder / "file.txt", std::ios::binary) << c.bytes;
        ResultList list;
        list.append_row({{1, "old"}});
        const ImportOutcome outcome =
            import_isbn_file(list, [&](const FileDialogRequest &) { return std::optional(folder / "file.txt"); });
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.rows, 0u);
        EXPECT_EQ(outcome.message, refused);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.cell(0, 1), "old");
        EXPECT_EQ(import_refusal(c.bytes), refused);
    }
    // A two-byte high character after the last line is no reason to refuse.
    EXPECT_EQ(import_refusal("9787111075868\r\n\xB0\xA1"), std::nullopt);
    EXPECT_EQ(import_refusal(""), std::nullopt); // an empty file is no refusal: it asks for a txt
}

// A missing file and a folder path both count as nothing readable; the same list is reused across
// both paths.
TEST(Import, UnreadableOrMissingFilesAskForATxt)
{
    test::TemporaryFolder folder;
    ResultList list;
    for (const std::filesystem::path &path : {folder / "missing.txt", folder.path()}) {
        const ImportOutcome outcome =
            import_isbn_file(list, [&](const FileDialogRequest &) { return std::optional(path); });
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(outcome.message.text, kChooseTxt);
    }
}

// Style 1 means the OK and Cancel buttons named in the test, shown under the default title.
TEST(Import, ConfirmationAsksWithOkAndCancel)
{
    const UserMessage question = import_confirmation();
    EXPECT_EQ(question.text,
              "\xC7\xEB\xC8\xB7\xC8\xCF\xD6\xD8\xD0\xC2\xB5\xBC\xC8\xEBISBN\xA3\xBF"); // 请确认重新导入ISBN？
    EXPECT_EQ(question.style, 1);
    EXPECT_EQ(question.title, kDefaultMessageTitle);
}

TEST(Import, OneHundredMegabyteLineIsOneRow)
{
    // 100u << 20 is 104857600 bytes with no CR LF, so the whole buffer is one row.
    Bytes bytes(100u << 20, '7');
    ResultList list;
    const ImportOutcome outcome = import_isbn_bytes(list, std::move(bytes));
    ASSERT_EQ(outcome.rows, 1u);
    EXPECT_EQ(list.cell(0, 1).size(), 100u << 20);
}

TEST(Import, MillionLinesKeepTheirNumbers)
{
    Bytes bytes;
    // Each line is 13 digits plus CR LF, 15 bytes, so 15 million bytes fit the reservation.
    bytes.reserve(16'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        bytes += std::to_string(9787000000000LL + i);
        bytes += "\r\n";
    }
    ResultList list;
    EXPECT_EQ(import_isbn_bytes(list, std::move(bytes)).rows, 1'000'000u);
    EXPECT_EQ(list.cell(999'999, 0), "1000000");
    // The last ISBN is 9787000000000 + 999999 = 9787000999999.
    EXPECT_EQ(list.cell(999'999, 1), "9787000999999");
    EXPECT_EQ(list.cell(0, 1), "9787000000000");
}

} // namespace
} // namespace lorvane
