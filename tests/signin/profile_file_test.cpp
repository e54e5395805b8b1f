// marc.ini's profile-file semantics: reads, writes in place, owner-only, never half-written.
#include "signin/profile_file.h"
#include "signin/settings_file.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace lorvane::signin {
namespace {

using lorvane::test::read_file_bytes;

// Writes raw bytes with no newline translation. The temporary stream is flushed and closed at the
// end of the statement.
void write_bytes(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ReadCase {
    const char *name;
    const char *content;
    const char *section;
    const char *key;
    const char *expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueAsWindowsWould)
{
    // "<default>" comes back whenever the section or key is not found, so each case can tell an
    // empty value from a missing one.
    EXPECT_EQ(profile_value(GetParam().content, GetParam().section, GetParam().key, "<default>"), GetParam().expected);
}

// The GBK cases: 用户信息 / 账号 / 图书, and 侫 (82 61), whose trail byte is the letter 'a': a
// name "\x82\x41" must not match it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"plain", "[user]\r\naccount=abc\r\n", "user", "account", "abc"},
                      ReadCase{"case_of_names", "[User]\r\nACCOUNT=abc\r\n", "uSER", "account", "abc"},
                      ReadCase{"spaces_around", "  [ user ]  \r\n  account  =  a b  \r\n", "user", "account", "a b"},
                      ReadCase{"double_quotes", "[user]\r\naccount=\" a \"\r\n", "user", "account", " a "},
                      ReadCase{"single_quotes", "[user]\r\naccount='x'\r\n", "user", "account", "x"},
                      ReadCase{"unmatched_quote", "[user]\r\naccount=\"x\r\n", "user", "account", "\"x"},
                      ReadCase{"empty_value", "[user]\r\naccount=\r\n", "user", "account", ""},
                      ReadCase{"missing_key", "[user]\r\nother=1\r\n", "user", "account", "<default>"},
                      ReadCase{"missing_section", "[other]\r\naccount=1\r\n", "user", "account", "<default>"},
                      ReadCase{"empty_file", "", "user", "account", "<default>"},
                      ReadCase{"key_in_other_section", "[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "2"},
                      ReadCase{"first_section_wins", "[a]\r\nk=1\r\n[a]\r\nk=2\r\n", "a", "k", "1"},
                      ReadCase{"first_key_wins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
                      ReadCase{"comment_is_no_key", "[a]\r\n;k=1\r\nk=2\r\n", "a", "k", "2"},
                      ReadCase{"lf_only_lines", "[a]\nk=1\n", "a", "k", "1"},
                      ReadCase{"equals_in_value", "[a]\r\nk=x=y\r\n", "a", "k", "x=y"},
                      ReadCase{"gbk_names",
                               "[\xD3\xC3\xBB\xA7\xD0\xC5\xCF\xA2]\r\n\xD5\xCB\xBA\xC5=\xCD\xBC\xCA\xE9\r\n",
                               "\xD3\xC3\xBB\xA7\xD0\xC5\xCF\xA2", "\xD5\xCB\xBA\xC5", "\xCD\xBC\xCA\xE9"},
                      ReadCase{"gbk_trail_byte_never_folds", "[a]\r\n\x82\x61=1\r\n", "a", "\x82\x41", "<default>"},
                      ReadCase{"gbk_trail_byte_exact", "[a]\r\n\x82\x61=1\r\n", "a", "\x82\x61", "1"}),
    [](const ::testing::TestParamInfo<ReadCase> &param_info) { return std::string(param_info.param.name); });

// before is the file's whole content, and after is the whole content expected once key in section
// is set to value.
struct WriteCase {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// Only the target key's line changes; other lines, comments and key spellings are kept as written.
TEST_P(ProfileWrite, ChangesOnlyTheKeysLine)
{
    EXPECT_EQ(with_profile_value(GetParam().before, GetParam().section, GetParam().key, GetParam().value),
              GetParam().after);
}

// A replaced line is rewritten as key=value in the caller's spelling, and a new key goes after the
// section's last key, before blank lines. A missing section is appended after a CR LF is added to
// an unterminated last line, and LF lines become CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(WriteCase{"new_file", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
                      WriteCase{"replace_in_place", "; note\r\n[A]\r\nK = old \r\nz=1\r\n", "a", "k", "new",
                                "; note\r\n[A]\r\nk=new\r\nz=1\r\n"},
                      WriteCase{"append_to_section_before_blank_lines", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k",
                                "v", "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
                      WriteCase{"append_section", "[a]\r\nx=1", "b", "k", "", "[a]\r\nx=1\r\n[b]\r\nk=\r\n"},
                      WriteCase{"lf_file_becomes_crlf", "[a]\nk=1\n", "a", "k", "2", "[a]\r\nk=2\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase> &param_info) { return std::string(param_info.param.name); });

// Names come out trimmed and in file order. A later section equal to an earlier one, ignoring
// case, is left out.
TEST(ProfileSections, NamesEachSectionOnceInFileOrder)
{
    // 目标：甲 in GBK, and a second [B] that can never be read.
    EXPECT_EQ(profile_section_names("; c\r\n[b]\r\nk=1\r\n [ \xC4\xBF\xB1\xEA\xA3\xBA\xBC\xD7 ] \r\n[a]\r\n[B]\r\n"),
              (std::vector<Text>{"b", "\xC4\xBF\xB1\xEA\xA3\xBA\xBC\xD7", "a"}));
    // Lines outside any section give no names.
    EXPECT_TRUE(profile_section_names("k=1\r\n").empty());
}

TEST(ProfileSections, ReadsEveryKeyOfTheFirstMatchingSection)
{
    // A matches [a] ignoring case. Comment lines and lines without '=' are skipped, values are
    // trimmed and unquoted, and the later [A] is never reached.
    const char *content = "[a]\r\nx = 1 \r\n;y=2\r\nnot a key\r\nz=\"q\"\r\n[b]\r\nx=3\r\n[A]\r\nw=4\r\n";
    EXPECT_EQ(profile_section(content, "A"), (std::vector<ProfileEntry>{{"x", "1"}, {"z", "q"}}));
    EXPECT_TRUE(profile_section(content, "c").empty());
}

struct SectionCase {
    const char *name;
    const char *before;
    const char *section;
    const char *renamed; // nullptr: the section is deleted
    const char *after;
};

class ProfileSectionWrite : public ::testing::TestWithParam<SectionCase> {};

// Written sections hold the keys x=1 and y=2.
TEST_P(ProfileSectionWrite, ReplacesTheWholeSectionWhereItStands)
{
    const SectionCase &c = GetParam();
    const std::vector<ProfileEntry> entries = {{"x", "1"}, {"y", "2"}};
    EXPECT_EQ(c.renamed ? with_profile_section(c.before, c.section, c.renamed, entries)
                        : without_profile_section(c.before, c.section),
              c.after);
}

// The whole section is replaced: its old keys and comment lines go, blank lines before the next
// header stay, and the header takes the new spelling. Only the first of two same-named sections
// changes. Deleting removes everything from the header up to the next header, blank lines
// included, and LF lines become CR LF even when nothing is deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSectionWrite,
    ::testing::Values(SectionCase{"new_file", "", "t", "t", "[t]\r\nx=1\r\ny=2\r\n"},
                      SectionCase{"appended", "[a]\r\nk=v", "t", "t", "[a]\r\nk=v\r\n[t]\r\nx=1\r\ny=2\r\n"},
                      SectionCase{"keys_replaced_blank_lines_kept", "[a]\r\n[T]\r\nold=0\r\n;c\r\n\r\n[b]\r\n", "t",
                                  "t", "[a]\r\n[t]\r\nx=1\r\ny=2\r\n\r\n[b]\r\n"},
                      SectionCase{"renamed_in_place", "[a]\r\n[t]\r\nold=0\r\n[b]\r\nk=v\r\n", "t", "u",
                                  "[a]\r\n[u]\r\nx=1\r\ny=2\r\n[b]\r\nk=v\r\n"},
                      SectionCase{"only_the_first_of_two", "[t]\r\nold=0\r\n[t]\r\nold=1\r\n", "t", "t",
                                  "[t]\r\nx=1\r\ny=2\r\n[t]\r\nold=1\r\n"},
                      SectionCase{"deleted_up_to_the_next", "[a]\r\nk=v\r\n[T]\r\nold=0\r\n\r\n[b]\r\n", "t", nullptr,
                                  "[a]\r\nk=v\r\n[b]\r\n"},
                      SectionCase{"deleted_last", "[a]\r\nk=v\r\n[t]\r\nold=0", "t", nullptr, "[a]\r\nk=v\r\n"},
                      SectionCase{"delete_missing_keeps_all", "[a]\nk=v\n", "t", nullptr, "[a]\r\nk=v\r\n"}),
    [](const ::testing::TestParamInfo<SectionCase> &param_info) { return std::string(param_info.param.name); });

// Exercises SettingsFile, where each call reads or rewrites marc.ini on disk.
TEST(SettingsFile, SectionsAreWrittenRenamedAndErasedOnDisk)
{
    lorvane::test::TemporaryFolder folder;
    // The lorvane folder does not exist yet, so the first write must create it.
    const SettingsFile settings(folder / "lorvane" / "marc.ini");
    EXPECT_TRUE(settings.erase_section("t")); // no file: nothing to erase, nothing made
    EXPECT_FALSE(std::filesystem::exists(settings.path()));

    ASSERT_TRUE(settings.write(kUserSection, kAccountKey, "demo"));
    const std::vector<ProfileEntry> entries = {{"host", "127.0.0.1"}, {"port", "210"}};
    ASSERT_TRUE(settings.write_section("t", "t", entries));
    EXPECT_EQ(settings.section_names(), (std::vector<Text>{Text(kUserSection), "t"}));
    // read_section matches names ignoring case, so "T" finds [t]. The keys return in the order
    // they were written.
    EXPECT_EQ(settings.read_section("T"), entries);
    // Writing section t under the name u renames it in place rather than adding a second section.
    ASSERT_TRUE(settings.write_section("t", "u", entries));
    EXPECT_EQ(settings.section_names(), (std::vector<Text>{Text(kUserSection), "u"}));
    ASSERT_TRUE(settings.erase_section("u"));
    EXPECT_EQ(settings.section_names(), std::vector<Text>{Text(kUserSection)});
    EXPECT_EQ(settings.read(kUserSection, kAccountKey), "demo");

    struct stat info {};
    ASSERT_EQ(::stat(settings.path().c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits. The file must still be 0600 after several
    // rewrites.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SettingsFile, MissingFileReadsAsDefaultAndFirstWriteCreatesItOwnerOnly)
{
    lorvane::test::TemporaryFolder folder;
    const SettingsFile settings(folder / "lorvane" / "marc.ini");
    // A missing file reads as the given default, or as empty when no default is given.
    EXPECT_EQ(settings.read(kPasswordSection, kRememberKey), "");
    EXPECT_EQ(settings.read(kPasswordSection, kRememberKey, "x"), "x");

    ASSERT_TRUE(settings.write(kPasswordSection, kRememberKey, kYes));
    // GBK bytes and characters such as & are stored as given, with no escaping.
    ASSERT_TRUE(settings.write(kUserSection, kAccountKey, "\xCD\xBC\xCA\xE9 a&b"));
    EXPECT_EQ(settings.read(kPasswordSection, kRememberKey), kYes);
    EXPECT_EQ(settings.read(kUserSection, kAccountKey), "\xCD\xBC\xCA\xE9 a&b");
    // GBK bytes on disk, CR LF lines.
    EXPECT_EQ(read_file_bytes(settings.path()),
              "[\xC3\xDC\xC2\xEB\xD1\xA1\xCF\xEE]\r\n\xCA\xC7\xB7\xF1\xBC\xC7\xD7\xA1\xC3\xDC\xC2\xEB=\xD5\xE6\r\n"
              "[\xD3\xC3\xBB\xA7\xD0\xC5\xCF\xA2]\r\n\xD5\xCB\xBA\xC5=\xCD\xBC\xCA\xE9 a&b\r\n");

    struct stat info {};
    ASSERT_EQ(::stat(settings.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(settings.path().parent_path().c_str(), &info), 0);
    // The folder made for the file is owner-only too.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SettingsFile, FailedReplaceLeavesNoTemporaryFileBehind)
{
    lorvane::test::TemporaryFolder folder;
    // A folder standing at the file's path makes the final replace fail.
    std::filesystem::create_directory(folder / "marc.ini"); // cannot be replaced by a file
    const SettingsFile settings(folder / "marc.ini");
    EXPECT_FALSE(settings.write("a", "k", "1"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    // Only the blocking folder remains; no temporary file is left after the failure.
    EXPECT_EQ(entries, 1u);
}

TEST(SettingsFile, WriteIntoAFolderThatCannotBeMadeFails)
{
    lorvane::test::TemporaryFolder folder;
    // A plain file sits where the settings folder should go, so creating the folder fails.
    write_bytes(folder / "blocker", "x");
    const SettingsFile settings(folder / "blocker" / "marc.ini");
    EXPECT_FALSE(settings.write("a", "k", "1"));
}

TEST(SettingsFile, DefaultPathIsInTheUsersConfigurationFolder)
{
    const std::filesystem::path path = SettingsFile::default_path();
    EXPECT_EQ(path.filename(), "marc.ini");
    EXPECT_EQ(path.parent_path().filename(), "lorvane");
    // After default_path alone, the lorvane folder exists.
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
}

} // namespace
} // namespace lorvane::signin
