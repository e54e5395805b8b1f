/*
 * Tests the platform file helpers: replacing a file by lines, by string or through a writer
 * callback, reading whole files and their sizes, owner-only files and folders, moving, synced
 * writing, UTF-8 paths and the user data folder found from the environment. Each test works inside
 * a test::TemporaryFolder and builds its fixtures with write_text. After a write, names_in lists
 * the folder to show that no temporary was left. On POSIX, modes are read with stat under a mask
 * set by ScopedUmask, and refusals are checked in a forked child without root's rights.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "platform/paths.h"
#include "support/environment.h"
#include "support/test_paths.h"

namespace lorvane::platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF and zero bytes as given, and the stream truncates any existing file.
// Open or write failures go unchecked.
void write_text(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Windows files have access lists, not modes: the modes are checked on POSIX systems only.
void expect_mode(const fs::path &path, unsigned expected)
{
#ifdef _WIN32
    (void)path;
    (void)expected;
#else
    struct stat info {};
    // The 07777 mask drops the file-type bits and keeps the permission, setuid, setgid and sticky
    // bits. A failed stat yields 0, which matches no mode expected here, so the check fails and
    // names the path.
    EXPECT_EQ(::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0u, expected) << path;
#endif
}

// The creation mask set for one test (POSIX only; Windows has none).
class ScopedUmask final {
public:
#ifdef _WIN32
    explicit ScopedUmask(unsigned) {}
#else
    // umask returns the previous mask, which the destructor restores, so the mask lasts until the
    // end of the enclosing block. Under 022, the new files in ReplaceFile end at 0644.
    explicit ScopedUmask(unsigned mask) : saved_(::umask(static_cast<mode_t>(mask))) {}
    ~ScopedUmask()
    {
        ::umask(saved_);
    }

private:
    mode_t saved_;
#endif
};

// Makes a symbolic link, or says why the test cannot go on here (Wine makes none).
bool make_symlink(const fs::path &to, const fs::path &link)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so callers can skip the test.
    fs::create_symlink(to, link, error);
    return !error;
}

std::vector<std::string> names_in(const fs::path &folder)
{
    std::vector<std::string> names;
    // directory_iterator gives no set order, hence the sort. Names are turned into UTF-8 so they
    // compare with the UTF-8 strings in the tests.
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(path_to_utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
// Runs `check` in a child that has given up the superuser's rights (the tests run as root, who
// writes anywhere) and returns what it reports; "" means it held. As an ordinary user it runs
// here directly.
std::string as_ordinary_user(const fs::path &open_folder, const std::function<std::string()> &check)
{
    if (::geteuid() != 0)
        return check();
    // The child can reach the folder under test only if the enclosing folder is searchable by
    // others, so it is set to rwxr-xr-x.
    fs::permissions(open_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // The child reports through the pipe, and the parent reads until end of file.
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0) {
        ::close(ends[0]);
        std::string problem;
        // The group ids go first, because once the user id is no longer root, changing them would
        // be refused.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            problem = "cannot give up the superuser's rights";
        else
            problem = check();
        // _exit skips the exit handlers and static destructors copied from the test process. A
        // short write exits with 1, so the parent adds its note.
        const ssize_t written = ::write(ends[1], problem.data(), problem.size());
        ::_exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string problem;
    char buffer[256];
    // Reading ends at end of file, which comes only because the parent closed its own write end
    // above. A read error also ends the loop.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        problem.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An abnormal or nonzero exit appends a note, so even an empty report from a failed child
    // makes the caller's check fail.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problem += " (child failed)";
    return problem;
}
#endif

// 目录 (folder) and 书目.txt (bibliography), as the user's own folders are often named.
const std::string kChineseFolder = "\xE7\x9B\xAE\xE5\xBD\x95";
const std::string kChineseFile = "\xE4\xB9\xA6\xE7\x9B\xAE.txt";

struct ReplaceCase {
    const char *name;
    bool existing;          // a file with other content is there first
    unsigned existing_mode; // its mode
    FileAccess access;
    unsigned expected_mode;
    bool chinese_names;
};

class ReplaceFile : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceFile, WritesTheNewContentWithTheAskedModeAndLeavesNoTemporary)
{
    const ReplaceCase &c = GetParam();
    test::TemporaryFolder root;
    fs::path folder = root.path();
    // folder tracks where the target lives, so the listing at the end checks that folder alone.
    fs::path target = root / "out.txt";
    if (c.chinese_names) {
        folder = root.path() / path_from_utf8(kChineseFolder);
        fs::create_directory(folder);
        target = folder / path_from_utf8(kChineseFile);
    }
    bool written = false;
    {
        const ScopedUmask mask(022);
        if (c.existing) {
            // The old content is longer than the new, so any tail left by an overwrite without
            // truncation would show in the comparison below.
            write_text(target, "old content that is longer than the new one\n");
            fs::permissions(target, static_cast<fs::perms>(c.existing_mode));
        }
        const std::vector<std::string_view> lines = {"first", "", "\xE4\xB9\xA6"};
        // The expected bytes show every line, the empty one and the last included, followed by the
        // separator.
        written = replace_file(target, lines, "\r\n", c.access);
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(test::read_file_bytes(target), "first\r\n\r\n\xE4\xB9\xA6\r\n");
    expect_mode(target, c.expected_mode);
    // A single entry, the target itself, means no temporary was left behind.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{path_to_utf8(target.filename())});
}

// KeepExisting keeps an existing file's mode, as 0640 and 0600 show, and gives a new file 0644
// under the 022 mask. OwnerOnly gives 0600 even over a 0644 file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFile,
    testing::Values(ReplaceCase{"new_file_usual_mode", false, 0, FileAccess::KeepExisting, 0644, false},
                    ReplaceCase{"over_existing_keeps_its_mode", true, 0640, FileAccess::KeepExisting, 0640, false},
                    ReplaceCase{"new_file_owner_only", false, 0, FileAccess::OwnerOnly, 0600, false},
                    ReplaceCase{"over_readable_file_made_owner_only", true, 0644, FileAccess::OwnerOnly, 0600, false},
                    ReplaceCase{"chinese_folder_and_name_new", false, 0, FileAccess::KeepExisting, 0644, true},
                    ReplaceCase{"chinese_folder_and_name_existing", true, 0600, FileAccess::KeepExisting, 0600, true}),
    [](const testing::TestParamInfo<ReplaceCase> &c) { return std::string(c.param.name); });

TEST(ReplaceFileLink, ReplacesTheFileALinkPointsToAndKeepsTheLink)
{
    test::TemporaryFolder root;
    fs::create_directory(root / "real");
    write_text(root / "real" / "marc.iso", "old");
    // The link's target is relative and resolves from root to real/marc.iso. The last check shows
    // that no temporary stays beside the real file.
    if (!make_symlink(fs::path("real") / "marc.iso", root / "link.iso"))
        GTEST_SKIP() << "this system makes no symbolic links";
    ASSERT_TRUE(replace_file(root / "link.iso", "new", FileAccess::KeepExisting));
    EXPECT_TRUE(fs::is_symlink(root / "link.iso"));
    EXPECT_EQ(test::read_file_bytes(root / "real" / "marc.iso"), "new");
    EXPECT_EQ(names_in(root / "real"), std::vector<std::string>{"marc.iso"});
}

TEST(ReplaceFileLink, ADanglingLinkGetsItsFileMade)
{
    test::TemporaryFolder root;
    // missing.txt resolves from root, where the replacement must then create it.
    if (!make_symlink("missing.txt", root / "link.txt"))
        GTEST_SKIP() << "this system makes no symbolic links";
    ASSERT_TRUE(replace_file(root / "link.txt", "made", FileAccess::OwnerOnly));
    EXPECT_TRUE(fs::is_symlink(root / "link.txt"));
    EXPECT_EQ(test::read_file_bytes(root / "missing.txt"), "made");
}

// A library that writes a file by its name (libxlsxwriter) gets the temporary beside the target;
// the result takes the target's name through a link, keeps the old mode, and a failed write
// leaves the old file and no temporary.
TEST(ReplaceFileByName, TheWriterFillsTheTemporaryThatThenTakesTheName)
{
    test::TemporaryFolder root;
    fs::create_directory(root / "real");
    write_text(root / "real" / "out.xlsx", "old");
    // Mode 0640, which the successful replacement must carry over to the new file.
    fs::permissions(root / "real" / "out.xlsx", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool linked = make_symlink(fs::path("real") / "out.xlsx", root / "link.xlsx");
    // Without symbolic links, the real file is the target itself and the same checks still hold.
    // The link check at the end compares with linked.
    const fs::path target = linked ? root / "link.xlsx" : root / "real" / "out.xlsx";

    fs::path given;
    // The failing writer records the path it was given and leaves half-written content there
    // before reporting failure.
    const WriteByName failing = [&given](const fs::path &temporary) {
        given = temporary;
        write_text(temporary, "half");
        return false;
    };
    EXPECT_FALSE(replace_file_by_name(target, failing, FileAccess::KeepExisting));
    // The temporary sits in the folder of the file the link reaches, not beside the link. After
    // the failure, it is gone and the old content stays.
    EXPECT_EQ(given.parent_path(), root / "real");
    EXPECT_EQ(test::read_file_bytes(root / "real" / "out.xlsx"), "old");
    EXPECT_EQ(names_in(root / "real"), std::vector<std::string>{"out.xlsx"});

    const WriteByName writing = [](const fs::path &temporary) {
        write_text(temporary, "new");
        return true;
    };
    ASSERT_TRUE(replace_file_by_name(target, writing, FileAccess::KeepExisting));
    EXPECT_EQ(test::read_file_bytes(root / "real" / "out.xlsx"), "new");
    EXPECT_EQ(names_in(root / "real"), std::vector<std::string>{"out.xlsx"});
    EXPECT_EQ(fs::is_symlink(root / "link.xlsx"), linked);
    // The writer made the temporary itself, yet the result still carries the old file's 0640.
    expect_mode(root / "real" / "out.xlsx", 0640);
}

TEST(ReplaceFileFailures, AReadOnlyFolderKeepsTheOldFileAndGetsNoTemporary)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder is made read-only by its access list on Windows, which Wine does not enforce";
#else
    test::TemporaryFolder root;
    const fs::path folder = root / "read-only";
    fs::create_directory(folder);
    write_text(folder / "isbn.txt", "old");
    // The file is writable by everyone, so only the folder's missing write permission can stop the
    // replacement.
    fs::permissions(folder / "isbn.txt", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Each of the four calls must fail. The first one that succeeds returns its message, and an
    // empty string means all of them held.
    const std::string problem = as_ordinary_user(root.path(), [&folder]() -> std::string {
        if (replace_file(folder / "isbn.txt", "new", FileAccess::KeepExisting))
            return "replaced in a read-only folder";
        if (replace_file(folder / "other.txt", "new", FileAccess::OwnerOnly))
            return "made a file in a read-only folder";
        if (create_owner_only_file(folder / "store") != CreateResult::Failed)
            return "create did not fail";
        if (make_owner_only_folder(folder / "sub"))
            return "made a folder";
        return {};
    });
    // Write permission comes back so the temporary folder can remove its contents afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(test::read_file_bytes(folder / "isbn.txt"), "old");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"isbn.txt"});
#endif
}

TEST(ReplaceFileFailures, NamesThatCannotBeAFileAreRefused)
{
    test::TemporaryFolder root;
    fs::create_directory(root / "a folder");
    // A folder, a name under a missing folder and an empty path are each refused. The checks below
    // show that nothing was created.
    EXPECT_FALSE(replace_file(root / "a folder", "x", FileAccess::KeepExisting));
    EXPECT_FALSE(replace_file(root / "missing" / "x.txt", "x", FileAccess::KeepExisting));
    EXPECT_FALSE(replace_file(fs::path(), "x", FileAccess::KeepExisting));
    EXPECT_EQ(names_in(root.path()), std::vector<std::string>{"a folder"});
    EXPECT_TRUE(fs::is_empty(root / "a folder"));
}

struct ReadCase {
    const char *name;
    std::string file_name; // "" reads the folder itself
    // nullopt: no file is written.
    std::optional<std::string> content;
    // nullopt: the read must fail.
    std::optional<std::string> expected;
};

class ReadWholeFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadWholeFile, GivesTheBytesOfARegularFileOnly)
{
    const ReadCase &c = GetParam();
    test::TemporaryFolder root;
    const fs::path path = c.file_name.empty() ? root.path() : root.path() / path_from_utf8(c.file_name);
    if (c.content)
        write_text(path, *c.content);
    EXPECT_EQ(read_whole_file(path), c.expected);
}

// Zero and 0xFF bytes come back unchanged, and an empty file gives an empty string rather than
// nullopt. A missing file or a folder gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeFile,
    testing::Values(ReadCase{"bytes_with_zero", "a.bin", std::string("a\0b\xFF", 4), std::string("a\0b\xFF", 4)},
                    ReadCase{"empty_file", "empty", std::string(), std::string()},
                    ReadCase{"chinese_name", kChineseFile, std::string("\xCA\xE9"), std::string("\xCA\xE9")},
                    ReadCase{"missing", "missing", std::nullopt, std::nullopt},
                    ReadCase{"folder", "", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<ReadCase> &c) { return std::string(c.param.name); });

TEST(RegularFileSize, IsAskedOfTheFileSystemForRegularFilesOnly)
{
    test::TemporaryFolder root;
    write_text(root / "empty", "");
    write_text(root.path() / path_from_utf8(kChineseFile), "abc");
    // Sparse, beyond 32 bits: nothing is written to the disk.
    write_text(root / "sparse", "x");
    // (5 << 30) + 7 is 5368709127 bytes, above 2^32 = 4294967296, so a size kept in 32 bits would
    // come back wrong.
    fs::resize_file(root / "sparse", (std::uintmax_t{5} << 30) + 7);
    // A missing path and a folder have no regular-file size, so both expect nullopt.
    const std::pair<fs::path, std::optional<std::uint64_t>> cases[] = {
        {root / "empty", 0},
        {root.path() / path_from_utf8(kChineseFile), 3},
        {root / "sparse", (std::uint64_t{5} << 30) + 7},
        {root / "missing", std::nullopt},
        {root.path(), std::nullopt},
    };
    for (const auto &[path, size] : cases)
        EXPECT_EQ(regular_file_size(path), size) << path;
}

TEST(OwnerOnlyFiles, CreatedOnceAsTheOwnersAlone)
{
    test::TemporaryFolder root;
    CreateResult first{};
    {
        // With no mask, the 0600 checked below can only come from the function.
        const ScopedUmask mask(0);
        first = create_owner_only_file(root / "store.sqlite3");
    }
    EXPECT_EQ(first, CreateResult::Created);
    expect_mode(root / "store.sqlite3", 0600u);
    // The second call finds the file and returns AlreadyThere without truncating what was written
    // in between.
    write_text(root / "store.sqlite3", "kept");
    EXPECT_EQ(create_owner_only_file(root / "store.sqlite3"), CreateResult::AlreadyThere);
    EXPECT_EQ(test::read_file_bytes(root / "store.sqlite3"), "kept");
    // A missing parent folder gives Failed; the parent is not created.
    EXPECT_EQ(create_owner_only_file(root / "missing" / "x"), CreateResult::Failed);

    EXPECT_TRUE(make_owner_only_folder(root / "private"));
    expect_mode(root / "private", 0700u);
    EXPECT_TRUE(make_owner_only_folder(root / "private")); // already there
}

TEST(MoveFile, ReplacesTheTargetAndKeepsChineseNames)
{
    test::TemporaryFolder root;
    const fs::path from = root.path() / path_from_utf8(kChineseFile);
    const fs::path to = root.path() / path_from_utf8(kChineseFile + ".damaged");
    write_text(from, "moved");
    write_text(to, "replaced");
    // The move replaces an existing target, and the second move fails because the source is gone.
    ASSERT_TRUE(move_file(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(test::read_file_bytes(to), "moved");
    EXPECT_FALSE(move_file(from, to));
}

TEST(WriteFileSynced, MakesOrTruncatesTheFileInPlace)
{
    test::TemporaryFolder root;
    const fs::path path = root.path() / path_from_utf8(kChineseFile);
    // The explicit length 25 keeps the zero byte inside the string: 12 characters, the zero, then
    // 12 more.
    ASSERT_TRUE(write_file_synced(path, std::string("long content\0 with a zero", 25)));
    EXPECT_EQ(test::read_file_bytes(path), std::string("long content\0 with a zero", 25));
    // The shorter second write must truncate the file, leaving no tail of the first content.
    ASSERT_TRUE(write_file_synced(path, "short"));
    EXPECT_EQ(test::read_file_bytes(path), "short");
    // Exactly one entry shows the file was written in place, with no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(write_file_synced(root.path() / "no such folder" / "file", "x"));
}

struct PathCase {
    const char *name;
    std::string utf8;
};

class Utf8Paths : public testing::TestWithParam<PathCase> {};

TEST_P(Utf8Paths, NameTheFileByItsUtf8BytesBothWays)
{
    const std::string &utf8 = GetParam().utf8;
    // The path built from the UTF-8 bytes must convert back to the same bytes before the file is
    // made.
    const fs::path path = path_from_utf8(utf8);
    EXPECT_EQ(path_to_utf8(path), utf8);
    test::TemporaryFolder root;
    write_text(root.path() / path, "x");
    // The name on the disk is the UTF-8 bytes themselves.
    EXPECT_EQ(names_in(root.path()), std::vector<std::string>{utf8});
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Paths,
                         testing::Values(PathCase{"ascii", "marc.iso"}, PathCase{"chinese", kChineseFile},
                                         PathCase{"chinese_with_space", "\xE5\xAF\xBC\xE5\x87\xBA marc.iso"},
                                         PathCase{"full_width_parenthesis", "\xEF\xBC\x88"
                                                                            "1\xEF\xBC\x89.txt"}),
                         [](const testing::TestParamInfo<PathCase> &c) { return std::string(c.param.name); });

struct DataFolderCase {
    const char *name;
    std::optional<std::string> data_home; // XDG_DATA_HOME (LOCALAPPDATA on Windows); nullopt: unset
    std::optional<std::string> home;      // HOME (unused on Windows)
    std::optional<std::string> expected;
};

class UserDataFolder : public testing::TestWithParam<DataFolderCase> {};

TEST_P(UserDataFolder, FollowsTheSystemsRule)
{
    const DataFolderCase &c = GetParam();
#ifdef _WIN32
    // Each variable is set for the test's scope, or left unset for nullopt, as the field comments
    // above describe.
    const test::ScopedEnvironment data("LOCALAPPDATA", c.data_home);
#else
    const test::ScopedEnvironment data("XDG_DATA_HOME", c.data_home);
    const test::ScopedEnvironment home("HOME", c.home);
#endif
    const std::optional<fs::path> folder = user_data_folder();
    // The folder is turned into UTF-8 so it compares with the expected string.
    EXPECT_EQ(folder ? std::optional<std::string>(path_to_utf8(*folder)) : std::nullopt, c.expected);
}

#ifdef _WIN32
// The local application data folder, read as UTF-16 (a user name outside the ANSI code page).
INSTANTIATE_TEST_SUITE_P(Cases, UserDataFolder,
                         testing::Values(DataFolderCase{"local_app_data", "C:\\Users\\u\\AppData\\Local", std::nullopt,
                                                        "C:\\Users\\u\\AppData\\Local"},
                                         DataFolderCase{
                                             "chinese_user", "C:\\Users\\\xE5\x9B\xBE\xE4\xB9\xA6\\AppData\\Local",
                                             std::nullopt, "C:\\Users\\\xE5\x9B\xBE\xE4\xB9\xA6\\AppData\\Local"},
                                         DataFolderCase{"relative_ignored", "AppData", std::nullopt, std::nullopt},
                                         DataFolderCase{"unset", std::nullopt, std::nullopt, std::nullopt}),
                         [](const testing::TestParamInfo<DataFolderCase> &c) { return std::string(c.param.name); });
#else
// XDG_DATA_HOME is used only when absolute. If it is relative, empty or unset, the folder falls
// back to HOME plus .local/share, and with neither set there is no folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataFolder,
    testing::Values(DataFolderCase{"xdg_absolute", "/data/x", "/home/u", std::string("/data/x")},
                    DataFolderCase{"xdg_relative_ignored", "data", "/home/u", std::string("/home/u/.local/share")},
                    DataFolderCase{"xdg_empty_ignored", "", "/home/u", std::string("/home/u/.local/share")},
                    DataFolderCase{"no_xdg", std::nullopt, "/home/u", std::string("/home/u/.local/share")},
                    DataFolderCase{"nothing_known", std::nullopt, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<DataFolderCase> &c) { return std::string(c.param.name); });
#endif

} // namespace
} // namespace lorvane::platform
