/*
 * Tests the export of checked cells to a file picked through a ChooseFile callback, and the file
 * helpers underneath it. Each test builds a ResultList, marks rows checked and calls export_isbn,
 * export_marc or write_checked_cells with a chooser that returns a fixed path or records the
 * request. It then reads the bytes back and counts the folder's entries, so a leftover temporary
 * file shows up as one entry too many. The failure cases use bad paths, a writer that returns
 * false, a file-size limit or a read-only folder, and each expects the old file's bytes to
 * survive. The FileIo tests call replace_file_contents and read_whole_file directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/paths.h"
#include "support/test_paths.h"
#include "worklist/export.h"
#include "worklist/file_io.h"

namespace lorvane {
namespace {

// Expected message texts are compared byte for byte with the outcome's message, so they are kept
// as raw bytes with no conversion.
const Text kEmptyList =
    "\xB3\xAC\xBC\xB6\xC1\xD0\xB1\xED\xBF\xF2\xBB\xB9\xCA\xC7\xBF\xD5\xB5\xC4\xC5\xB6!"; // 超级列表框还是空的哦!
// kCancelled holds the same bytes as kFailed without the trailing "...", so the cancelled case and
// the failure cases tell the two apart only by those three dots.
const Text kCancelled = "\xB5\xBC\xB3\xF6\xCA\xA7\xB0\xDC";                              // 导出失败
const Text kSucceeded = "\xB5\xBC\xB3\xF6\xB3\xC9\xB9\xA6!";                             // 导出成功!
const Text kFailed = "\xB5\xBC\xB3\xF6\xCA\xA7\xB0\xDC...";                              // 导出失败...

// Binary mode writes the bytes unchanged with no newline translation on Windows, so the exact
// contents the tests expect hold on every platform.
void write_text(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Stands for a user who always picks this file. The path is captured by value, so the lambda stays
// valid after the caller's argument is gone.
ChooseFile choose(const std::filesystem::path &path)
{
    return [path](const FileDialogRequest &) { return std::optional(path); };
}

// Counts every entry, files and folders alike, hidden ones included; comparing this count before
// and after an export reveals a leftover temporary file.
std::size_t files_in(const std::filesystem::path &folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// The number of a process that runs and is not this one.
long another_running_process()
{
#ifdef _WIN32
    // Any process of the session will do (Wine's own services run beside the tests).
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // Process32FirstW fails unless dwSize is set first.
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    long found = 0;
    // Stops at the first process whose id is neither 0 nor ours. found stays 0 when there is none,
    // which the caller asserts against.
    for (bool more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId())
            found = static_cast<long>(entry.th32ProcessID);
    CloseHandle(snapshot);
    return found;
#else
    return 1; // init
#endif
}

// Only A and C were appended as checked, so B is skipped and each written cell gets CR LF. A
// single folder entry shows that nothing else was created.
TEST(Export, WritesTheCheckedCellsWithCrLfAndNothingElse)
{
    test::TemporaryFolder folder;
    ResultList list;
    list.append_row({{1, "A"}}, true);
    list.append_row({{1, "B"}}, false);
    list.append_row({{1, "C"}}, true);
    const ExportOutcome outcome = export_isbn(list, choose(folder / "isbn.txt"));
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.message, (UserMessage{kSucceeded, 0}));
    EXPECT_EQ(test::read_file_bytes(folder / "isbn.txt"), "A\r\nC\r\n");
    EXPECT_EQ(files_in(folder.path()), 1u);
}

// The record keeps bytes 0x1E, 0x1F and 0x1D and a high-byte pair. The second row has no column 5
// cell, so the file is the record, CR LF, then an empty line with its own CR LF.
TEST(Export, MarcRecordsKeepTheirControlBytesAndUnlookedRowsGiveEmptyLines)
{
    test::TemporaryFolder folder;
    ResultList list;
    const Text record = Text("00042nam0 22000", 15) + "\x1E"
                                                      "001\x1F"
                                                      "a\xD6\xD0\x1D";
    list.append_row({{1, "1"}, {5, record}}, true);
    list.append_row({{1, "2"}}, true);
    FileDialogRequest seen;
    // The chooser copies the request it is given, so its mode, suggested name and title can be
    // checked after the export.
    const ExportOutcome outcome = export_marc(list, [&](const FileDialogRequest &request) {
        seen = request;
        return std::optional(folder / "marc.iso");
    });
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(test::read_file_bytes(folder / "marc.iso"), record + "\r\n\r\n");
    EXPECT_EQ(seen.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(seen.file_name, "marc.iso");
    // 请输入欲导出的文本文件名
    EXPECT_EQ(seen.title,
              "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB5\xBC\xB3\xF6\xB5\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\xC3\xFB");
}

// The row is appended without a checked flag, so nothing is exported. The old content must be
// replaced by zero bytes rather than left in place, and the outcome still reports success.
TEST(Export, NothingCheckedWritesAnEmptyFile)
{
    test::TemporaryFolder folder;
    ResultList list;
    list.append_row({{1, "A"}});
    write_text(folder / "isbn.txt", "old content");
    const ExportOutcome outcome = export_isbn(list, choose(folder / "isbn.txt"));
    EXPECT_EQ(outcome.message.text, kSucceeded);
    EXPECT_TRUE(std::filesystem::exists(folder / "isbn.txt"));
    EXPECT_EQ(test::read_file_bytes(folder / "isbn.txt"), "");
}

// With no rows, the export must answer with its message before ever calling the chooser, so asked
// stays false.
TEST(Export, EmptyListShowsItsMessageWithoutADialog)
{
    ResultList list;
    bool asked = false;
    const ExportOutcome outcome = export_marc(list, [&](const FileDialogRequest &) {
        asked = true;
        return std::optional<std::filesystem::path>();
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(outcome.message, (UserMessage{kEmptyList, 16}));
}

// An empty optional from the chooser is how a cancelled dialog is represented.
TEST(Export, CancelledDialogReportsFailure)
{
    ResultList list;
    list.append_row({{1, "A"}}, true);
    const ExportOutcome outcome =
        export_isbn(list, [](const FileDialogRequest &) { return std::optional<std::filesystem::path>(); });
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, (UserMessage{kCancelled, 0}));
}

// The old content is longer than the new one, so a replacement that only overwrote the start would
// leave trailing bytes behind.
TEST(Export, ExistingFileIsReplacedAndKeepsItsPermissions)
{
    test::TemporaryFolder folder;
    write_text(folder / "isbn.txt", "a much longer old content than the new one");
    // Windows keeps access in lists, not modes (and Wine's ReplaceFileW carries no attributes
    // over to check instead): there only the content is checked.
#ifndef _WIN32
    std::filesystem::permissions(folder / "isbn.txt", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read);
#endif
    ResultList list;
    list.append_row({{1, "N"}}, true);
    EXPECT_TRUE(export_isbn(list, choose(folder / "isbn.txt")).written);
    EXPECT_EQ(test::read_file_bytes(folder / "isbn.txt"), "N\r\n");
#ifndef _WIN32
    // The mode set before the export must still be there afterwards, so the replacement carries
    // the old file's permissions over to the new content.
    EXPECT_EQ(std::filesystem::status(folder / "isbn.txt").permissions(), std::filesystem::perms::owner_read |
                                                                              std::filesystem::perms::owner_write |
                                                                              std::filesystem::perms::group_read);
#endif
}

// The link must remain a link and the file it points to must get the new bytes. Two entries
// (real.txt and link.txt) mean no file was put in the link's place and no temporary file was left.
TEST(Export, ThroughASymbolicLinkReplacesTheFileItPointsTo)
{
    test::TemporaryFolder folder;
    write_text(folder / "real.txt", "old");
    std::error_code error;
    std::filesystem::create_symlink(folder / "real.txt", folder / "link.txt", error);
#ifdef _WIN32
    // Only Windows turns a failed link into a skip; elsewhere the ASSERT below fails the test.
    if (error)
        GTEST_SKIP() << "this system makes no symbolic links (Wine): " << error.message();
#endif
    ASSERT_FALSE(error) << error.message();
    ResultList list;
    list.append_row({{1, "A"}}, true);
    EXPECT_TRUE(export_isbn(list, choose(folder / "link.txt")).written);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(test::read_file_bytes(folder / "real.txt"), "A\r\n");
    EXPECT_EQ(files_in(folder.path()), 2u);
}

// make builds the target inside the test's folder and may create entries there itself.
struct BadTarget {
    const char *name;
    std::filesystem::path (*make)(const test::TemporaryFolder &);
};

class ExportToBadTarget : public testing::TestWithParam<BadTarget> {};

TEST_P(ExportToBadTarget, ReportsFailureAndLeavesNoTemporaryFile)
{
    test::TemporaryFolder folder;
    const std::filesystem::path target = GetParam().make(folder);
    // The count is taken after make, so a folder created by a case counts as already present.
    const std::size_t before = files_in(folder.path());
    ResultList list;
    list.append_row({{1, "A"}}, true);
    const ExportOutcome outcome = export_isbn(list, choose(target));
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, (UserMessage{kFailed, 0}));
    EXPECT_EQ(files_in(folder.path()), before);
}

// The four cases are an empty path, a parent folder that does not exist, a folder sitting at the
// target name, and a path ending in a separator. The last lambda turns each case's name into its
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportToBadTarget,
    testing::Values(BadTarget{"empty_path", [](const test::TemporaryFolder &) { return std::filesystem::path(); }},
                    BadTarget{"missing_folder",
                              [](const test::TemporaryFolder &f) { return f / "no" / "such" / "isbn.txt"; }},
                    BadTarget{"folder_in_the_way",
                              [](const test::TemporaryFolder &f) {
                                  std::filesystem::create_directory(f / "isbn.txt");
                                  return f / "isbn.txt";
                              }},
                    BadTarget{"path_ends_in_slash", [](const test::TemporaryFolder &f) { return f.path() / ""; }}),
    [](const testing::TestParamInfo<BadTarget> &c) { return std::string(c.param.name); });

// The writer is injected as the last argument. One that returns false must produce the failure
// message and leave the old bytes alone.
TEST(Export, FailingWriterLeavesTheOldFile)
{
    test::TemporaryFolder folder;
    write_text(folder / "marc.iso", "precious");
    ResultList list;
    list.append_row({{5, "new"}}, true);
    const ExportOutcome outcome = write_checked_cells(
        list, 5, kMarcExportName, choose(folder / "marc.iso"),
        [](const std::filesystem::path &, std::span<const std::string_view>, std::string_view) { return false; });
    EXPECT_EQ(outcome.message.text, kFailed);
    EXPECT_EQ(test::read_file_bytes(folder / "marc.iso"), "precious");
}

// A full disk, made real with a file-size limit: the write fails part-way with EFBIG.
TEST(Export, FullDiskLeavesTheOldFileWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit for a process to stand for a full disk";
#else
    test::TemporaryFolder folder;
    write_text(folder / "marc.iso", "precious");
    ResultList list;
    // One cell of 1 << 20 = 1,048,576 bytes, sixteen times the 64 KiB limit set below, so the
    // write must stop part-way.
    list.append_row({{5, Text(1 << 20, 'm')}}, true);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it turns
    // the overflow into a failed write.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExportOutcome outcome = export_marc(list, choose(folder / "marc.iso"));
    // The limit and the handler are restored right after the export, before any check, so that
    // reading the file back and later tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message.text, kFailed);
    EXPECT_EQ(test::read_file_bytes(folder / "marc.iso"), "precious");
    EXPECT_EQ(files_in(folder.path()), 1u);
#endif
}

TEST(Export, ReadOnlyFolderLeavesTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder is made read-only by its access list on Windows, which Wine does not enforce";
#else
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    test::TemporaryFolder folder;
    write_text(folder / "isbn.txt", "precious");
    // The folder stays readable and searchable but not writable, so the old file can be read but
    // nothing can be created or renamed inside it.
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ResultList list;
    list.append_row({{1, "A"}}, true);
    const ExportOutcome outcome = export_isbn(list, choose(folder / "isbn.txt"));
    // Write access is restored before the checks so the temporary folder can still be removed when
    // the test ends.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(outcome.message.text, kFailed);
    EXPECT_EQ(test::read_file_bytes(folder / "isbn.txt"), "precious");
#endif
}

// The rows are taken once the user has chosen the file: marks set while the dialog was open
// count, and nothing is held in memory while it stays open.
TEST(Export, TakesTheRowsAfterTheDialogCloses)
{
    test::TemporaryFolder folder;
    ResultList list;
    list.append_row({{1, "A"}}, true);
    list.append_row({{1, "B"}}, false);
    // The chooser checks row 1 while the dialog is notionally open. B appearing in the file proves
    // the checked rows were read after the chooser returned.
    const ChooseFile check_b_then_choose = [&](const FileDialogRequest &) {
        list.set_checked(1, true);
        return std::optional(folder / "isbn.txt");
    };
    EXPECT_TRUE(export_isbn(list, check_b_then_choose).written);
    EXPECT_EQ(test::read_file_bytes(folder / "isbn.txt"), "A\r\nB\r\n");
}

// Any name the file system takes can be a target: the temporary file's name beside it stays
// within the name limit.
TEST(Export, LongestNamesStillGetWritten)
{
    test::TemporaryFolder folder;
    ResultList list;
    list.append_row({{1, "A"}}, true);
    // Each name is 255 bytes, the name limit of common file systems, so the temporary file beside
    // the target cannot simply add to the target's name.
    const std::string ascii(255, 'm');
    std::string chinese; // 85 characters of 3 UTF-8 bytes: 255 bytes
    for (int i = 0; i < 85; ++i)
        chinese += "\xE4\xB8\xAD"; // 中
    for (const std::string &name : {ascii, chinese}) {
        const std::filesystem::path target = folder.path() / platform::path_from_utf8(name);
        const ExportOutcome outcome = export_isbn(list, choose(target));
        EXPECT_TRUE(outcome.written) << name.size();
        EXPECT_EQ(test::read_file_bytes(target), "A\r\n");
    }
    // Exactly the two targets remain, with no temporary file from either export.
    EXPECT_EQ(files_in(folder.path()), 2u);
}

// A temporary file that a crash left beside the target goes with the next export to it; a
// live process's, another target's and other files stay.
TEST(Export, ClearsTemporaryFilesLeftByACrash)
{
    test::TemporaryFolder folder;
    ResultList list;
    list.append_row({{1, "A"}}, true);
    // No process has a number this high (Linux allows at most 2^22).
    const std::vector<std::string> stale = {".isbn.txt.999999999.0.tmp", ".isbn.txt.999999999.17.tmp"};
    // Needs a live process id so that a temporary file named with it is treated as in use and
    // kept.
    const long running = another_running_process();
    ASSERT_NE(running, 0);
    // The stale names follow ".<target>.<process>.<number>.tmp"; each kept name breaks exactly one
    // part of that pattern.
    const std::vector<std::string> kept = {".isbn.txt." + std::to_string(running) + ".0.tmp", // a live process's
                                           ".other.txt.999999999.0.tmp",                      // another target's
                                           ".isbn.txt.999999999.x.tmp",                       // not our pattern
                                           "isbn.txt.999999999.0.tmp",                        // not hidden: the user's
                                           ".isbn.txt.999999999.0.tmp.bak"};
    for (const std::string &name : stale)
        write_text(folder / name, "half");
    for (const std::string &name : kept)
        write_text(folder / name, "keep");
    // After one export, every stale file must be gone and every kept file must still hold "keep".
    EXPECT_TRUE(export_isbn(list, choose(folder / "isbn.txt")).written);
    for (const std::string &name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string &name : kept)
        EXPECT_EQ(test::read_file_bytes(folder / name), "keep") << name;
}

TEST(FileIo, WritesManyLinesInOrderEmptyOnesAndLargeOnesIncluded)
{
    test::TemporaryFolder folder;
    std::vector<std::string> texts;
    std::string expected;
    // Every seventh text (i = 0, 7, 14 …) is empty, and the empty separator makes the expected
    // file a plain concatenation of the texts.
    for (int i = 0; i < 5000; ++i) {
        texts.push_back(i % 7 == 0 ? std::string() : std::to_string(i));
        expected += texts.back();
    }
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    ASSERT_TRUE(replace_file_contents(folder / "out", pieces, ""));
    EXPECT_EQ(test::read_file_bytes(folder / "out"), expected);
    // An empty span gives an empty file even with a CR LF separator, so no line end is written for
    // zero lines.
    ASSERT_TRUE(replace_file_contents(folder / "out", std::span<const std::string_view>(), "\r\n"));
    EXPECT_EQ(test::read_file_bytes(folder / "out"), "");
    // Lines around the buffer's size, and one larger than it, each with its line end.
    const std::vector<std::string> big = {std::string(700'000, 'a'), std::string(400'000, 'b'), "c",
                                          std::string(3'000'000, 'd'), ""};
    const std::vector<std::string_view> lines(big.begin(), big.end());
    // The cells are 700,000, 400,000 and 3,000,000 bytes, plus a one-byte cell and an empty one.
    // Every cell, the last empty one included, gets its own CR LF.
    ASSERT_TRUE(replace_file_contents(folder / "big", lines, "\r\n"));
    std::string joined;
    for (const std::string &line : big)
        joined += line + "\r\n";
    EXPECT_EQ(test::read_file_bytes(folder / "big"), joined);
}

TEST(FileIo, ReadWholeFileRefusesFoldersAndMissingFiles)
{
    test::TemporaryFolder folder;
    // A folder and a missing file both give nullopt instead of an empty string.
    EXPECT_EQ(read_whole_file(folder.path()), std::nullopt);
    EXPECT_EQ(read_whole_file(folder / "missing"), std::nullopt);
    // The embedded NUL must survive, so the file is read by its length, not up to the first zero
    // byte.
    write_text(folder / "f", std::string("a\0b", 3));
    EXPECT_EQ(read_whole_file(folder / "f"), std::string("a\0b", 3));
}

} // namespace
} // namespace lorvane
