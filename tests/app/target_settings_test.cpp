// The targets and the chained run's order in marc.ini: one section a target, never its password,
// renamed in place and removed alone; the window's fields checked before anything is written.
#include "app/target_settings.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace lorvane::app {
namespace {

using lorvane::test::read_file_bytes;
using targets::Protocol;
using targets::RecordEncoding;
using targets::RecordSyntax;
using targets::Target;

// Sets every field to a value other than its default, so a field lost in the round trip shows up;
// the name is GBK bytes through the _gbk literal.
Target national_library()
{
    Target target;
    target.name = "国家图书馆"_gbk;
    target.protocol = Protocol::Z3950;
    target.host = "opac.example.org";
    target.port = 2100;
    target.database = "UCS01U";
    target.syntax = RecordSyntax::Unimarc;
    target.isbn_index = "7 4=2";
    target.record_encoding = RecordEncoding::Gbk;
    target.query_encoding = "gbk";
    target.user = "reader";
    // The password is set only to show that it is never written to the file.
    target.password = "s3cret-pass";
    target.timeout_seconds = 12;
    target.connections = 2;
    target.pause = std::chrono::milliseconds(250);
    return target;
}

// The SRU counterpart uses https, port 443 and MARCXML and leaves the other fields at their
// defaults, which must round-trip too.
Target loc_sru()
{
    Target target;
    target.name = "LoC SRU";
    target.protocol = Protocol::Sru;
    target.host = "lx2.loc.gov";
    target.https = true;
    target.port = 443;
    target.database = "LCDB";
    target.syntax = RecordSyntax::Marcxml;
    return target;
}

// The expected password is cleared because a read-back target never has one: the file does not
// hold it.
void expect_same_but_password(const Target &read, const Target &written)
{
    Target expected = written;
    expected.password.clear();
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.protocol, expected.protocol);
    EXPECT_EQ(read.host, expected.host);
    EXPECT_EQ(read.https, expected.https);
    EXPECT_EQ(read.port, expected.port);
    EXPECT_EQ(read.database, expected.database);
    EXPECT_EQ(read.syntax, expected.syntax);
    EXPECT_EQ(read.isbn_index, expected.isbn_index);
    EXPECT_EQ(read.record_encoding, expected.record_encoding);
    EXPECT_EQ(read.query_encoding, expected.query_encoding);
    EXPECT_EQ(read.user, expected.user);
    EXPECT_EQ(read.password, expected.password);
    EXPECT_EQ(read.timeout_seconds, expected.timeout_seconds);
    EXPECT_EQ(read.connections, expected.connections);
    EXPECT_EQ(read.pause, expected.pause);
}

// The account is written first to show that target sections leave other sections alone; targets
// read back in the order they were written.
TEST(TargetSettings, EveryFieldRoundTripsAndThePasswordIsNeverWritten)
{
    lorvane::test::TemporaryFolder folder;
    const signin::SettingsFile file(folder / "marc.ini");
    ASSERT_TRUE(file.write(signin::kUserSection, signin::kAccountKey, "demo"));
    ASSERT_TRUE(write_target(file, national_library()));
    ASSERT_TRUE(write_target(file, loc_sru()));

    const std::vector<Target> read = read_targets(file);
    ASSERT_EQ(read.size(), 2u);
    expect_same_but_password(read[0], national_library());
    expect_same_but_password(read[1], loc_sru());

    const Bytes bytes = read_file_bytes(file.path());
    // No piece of the password may appear anywhere in the file.
    EXPECT_EQ(bytes.find("s3cret"), Bytes::npos);
    // Each section is named with the target prefix and the name, has CRLF lines and GBK text, and
    // keeps this fixed key order.
    EXPECT_NE(bytes.find("[目标：国家图书馆]\r\nprotocol=z3950\r\nhost=opac.example.org\r\nhttps=0\r\nport=2100\r\n"
                         "database=UCS01U\r\nsyntax=unimarc\r\nisbn_index=7 4=2\r\nrecord_encoding=gbk\r\n"
                         "query_encoding=gbk\r\nuser=reader\r\ntimeout=12\r\nconnections=2\r\npause_ms=250\r\n"_gbk),
              Bytes::npos)
        << bytes;
    EXPECT_NE(bytes.find("[目标：LoC SRU]\r\nprotocol=sru\r\nhost=lx2.loc.gov\r\nhttps=1\r\nport=443\r\n"_gbk),
              Bytes::npos);
    EXPECT_EQ(file.read(signin::kUserSection, signin::kAccountKey), "demo");
}

TEST(TargetSettings, RenameKeepsThePlaceAndEraseRemovesOnlyThatTarget)
{
    lorvane::test::TemporaryFolder folder;
    const signin::SettingsFile file(folder / "marc.ini");
    ASSERT_TRUE(write_target(file, national_library()));
    ASSERT_TRUE(write_target(file, loc_sru()));
    ASSERT_TRUE(file.write(signin::kUserSection, signin::kAccountKey, "demo"));

    Target renamed = national_library();
    renamed.name = "NLC";
    renamed.port = 210;
    // The third argument is the old name: the section with that name is rewritten under the new
    // name at the same position, so it still reads first.
    ASSERT_TRUE(write_target(file, renamed, national_library().name));
    std::vector<Target> read = read_targets(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "NLC");
    EXPECT_EQ(read[0].port, 210);
    EXPECT_EQ(read[1].name, "LoC SRU");

    // Erasing one target leaves the other target and the user section, written after both,
    // untouched.
    ASSERT_TRUE(erase_target(file, "nlc")); // names compare ignoring ASCII case, as sections do
    read = read_targets(file);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "LoC SRU");
    EXPECT_EQ(file.read(signin::kUserSection, signin::kAccountKey), "demo");
}

// Hand-edited values that cannot be used fall back to the defaults: an unknown protocol, a port
// that is no number, a zero timeout, 99 connections, an unknown encoding and a negative pause; the
// host is kept as written.
TEST(TargetSettings, ValuesEditedByHandFallBackToTheDefaults)
{
    lorvane::test::TemporaryFolder folder;
    const signin::SettingsFile file(folder / "marc.ini");
    const std::vector<signin::ProfileEntry> entries = {
        {"protocol", "gopher"},   {"host", "h"},     {"port", "x"},
        {"syntax", "marcxml"},    {"timeout", "0"},  {"connections", "99"},
        {"record_encoding", "?"}, {"pause_ms", "-5"}};
    ASSERT_TRUE(file.write_section("目标：手写"_gbk, "目标：手写"_gbk, entries));
    ASSERT_TRUE(file.write_section("目标："_gbk, "目标："_gbk, entries)); // no name: no target
    const std::vector<Target> read = read_targets(file);
    ASSERT_EQ(read.size(), 1u);
    const Target defaults;
    EXPECT_EQ(read[0].name, "手写"_gbk);
    EXPECT_EQ(read[0].protocol, defaults.protocol);
    EXPECT_EQ(read[0].host, "h");
    EXPECT_EQ(read[0].port, defaults.port);
    EXPECT_EQ(read[0].syntax, defaults.syntax); // MARCXML is no Z39.50 syntax
    EXPECT_EQ(read[0].timeout_seconds, defaults.timeout_seconds);
    EXPECT_EQ(read[0].connections, defaults.connections);
    EXPECT_EQ(read[0].record_encoding, defaults.record_encoding);
    EXPECT_EQ(read[0].pause, defaults.pause);
}

// A valid form with padding around the name and host, to show that the check trims them.
TargetForm good_form()
{
    TargetForm form = form_of(national_library());
    form.name = "  新目标  "_gbk;
    form.host = " 127.0.0.1 ";
    return form;
}

// change edits one field of good_form; problem is the exact GBK message expected.
struct FormCase {
    const char *name;
    void (*change)(TargetForm &);
    std::string_view problem; // empty: accepted
};

// The port must be 1 to 65535: "21o" with a letter o, 65536 and 0 are all refused. A duplicate
// name is found ignoring ASCII case, and the message repeats the name as typed.
const FormCase kFormCases[] = {
    {"accepted", [](TargetForm &) {}, ""},
    {"empty_name", [](TargetForm &f) { f.name = "　 "_gbk; }, "请填写目标名称"_gbk},
    {"bracket_in_name", [](TargetForm &f) { f.name = "a]b"; }, "目标名称不能含有 [ ] , 和控制字符"_gbk},
    {"comma_in_name", [](TargetForm &f) { f.name = "a,b"; }, "目标名称不能含有 [ ] , 和控制字符"_gbk},
    {"duplicate_name", [](TargetForm &f) { f.name = "loc sru"; }, "已经有同名的目标：loc sru"_gbk},
    {"no_host", [](TargetForm &f) { f.host = " "; }, "请填写主机地址（不能含空格）"_gbk},
    {"blank_in_host", [](TargetForm &f) { f.host = "a b"; }, "请填写主机地址（不能含空格）"_gbk},
    {"port_not_a_number", [](TargetForm &f) { f.port = "21o"; }, "端口必须是1到65535之间的数字"_gbk},
    {"port_too_big", [](TargetForm &f) { f.port = "65536"; }, "端口必须是1到65535之间的数字"_gbk},
    {"port_zero", [](TargetForm &f) { f.port = "0"; }, "端口必须是1到65535之间的数字"_gbk},
    {"no_z3950_database", [](TargetForm &f) { f.database = ""; }, "请填写Z39.50数据库名称"_gbk},
    {"sru_without_path",
     [](TargetForm &f) {
         // SRU must also switch to MARCXML; left at UNIMARC it is the sru_asking_usmarc case, and
         // with SRU the empty database is accepted.
         f.protocol = Protocol::Sru;
         f.syntax = RecordSyntax::Marcxml;
         f.database = "";
     },
     ""},
    {"sru_asking_usmarc", [](TargetForm &f) { f.protocol = Protocol::Sru; },
     "SRU只能取MARCXML记录，Z39.50只能取USMARC或UNIMARC记录"_gbk},
    {"timeout_zero", [](TargetForm &f) { f.timeout = "0"; }, "超时必须是1到3600之间的秒数"_gbk},
    {"too_many_connections", [](TargetForm &f) { f.connections = "51"; }, "连接数必须是1到50之间的数字"_gbk},
    {"negative_pause", [](TargetForm &f) { f.pause = "-1"; }, "间隔必须是0到60000之间的毫秒数"_gbk},
    {"query_encoding_with_blank", [](TargetForm &f) { f.query_encoding = "utf 8"; },
     "检索词编码只能是字母、数字和 - _ 组成的字符集名称"_gbk},
};

class TargetFormCheck : public ::testing::TestWithParam<FormCase> {};

TEST_P(TargetFormCheck, RefusesWhatCannotBeAskedAndSaysWhy)
{
    TargetForm form = good_form();
    GetParam().change(form);
    // The existing names the form is checked against; "LoC SRU" is the one the duplicate case
    // hits.
    const CheckedTarget checked = check_target_form(form, {"LoC SRU", "其他"_gbk});
    EXPECT_EQ(checked.problem, GetParam().problem);
    EXPECT_EQ(checked.target.has_value(), GetParam().problem.empty());
    // Only Z39.50 results are compared here, because the one accepted SRU case has changed its
    // protocol, syntax and database.
    if (checked.target && form.protocol == Protocol::Z3950) {
        EXPECT_EQ(checked.target->name, "新目标"_gbk); // trimmed, the full-width space too
        EXPECT_EQ(checked.target->host, "127.0.0.1");
        EXPECT_EQ(checked.target->port, 2100);
        EXPECT_EQ(checked.target->password, "s3cret-pass");
        EXPECT_EQ(checked.target->pause, std::chrono::milliseconds(250));
    }
}

// The name generator gives each case its own name as the test's suffix, so these names must be
// valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, TargetFormCheck, ::testing::ValuesIn(kFormCases),
                         [](const ::testing::TestParamInfo<FormCase> &param_info) {
                             return std::string(param_info.param.name);
                         });

// With nothing stored, the chain is the four catalogues in their fixed order. A stored chain is a
// comma list of catalogue numbers and prefixed target names; the choice here writes
// "3,目标：国家图书馆,1", so NationalLibrary is 3 and Acquisitions is 1.
TEST(ChainOrder, TheFourCataloguesUntilTheUserChoosesThenTheChoiceInItsOrder)
{
    lorvane::test::TemporaryFolder folder;
    const signin::SettingsFile file(folder / "marc.ini");
    EXPECT_EQ(read_chain(file), (std::vector<ChainSource>{{DatabaseKind::Acquisitions, {}},
                                                          {DatabaseKind::Calis, {}},
                                                          {DatabaseKind::NationalLibrary, {}},
                                                          {DatabaseKind::History, {}}}));

    const std::vector<ChainSource> chosen = {
        {DatabaseKind::NationalLibrary, {}}, {std::nullopt, "国家图书馆"_gbk}, {DatabaseKind::Acquisitions, {}}};
    ASSERT_TRUE(write_chain(file, chosen));
    EXPECT_EQ(file.read(kChainSection, kChainKey), "3,目标：国家图书馆,1"_gbk);
    EXPECT_EQ(read_chain(file), chosen);

    // What is neither a catalogue nor a target is passed over.
    ASSERT_TRUE(file.write(kChainSection, kChainKey, "5, 2 ,x,目标：,目标：LoC"_gbk));
    // "5" is no catalogue, " 2 " is trimmed to Calis, "x" is dropped, and so is a target prefix
    // with no name, which leaves Calis and LoC.
    EXPECT_EQ(read_chain(file), (std::vector<ChainSource>{{DatabaseKind::Calis, {}}, {std::nullopt, "LoC"}}));
}

} // namespace
} // namespace lorvane::app
