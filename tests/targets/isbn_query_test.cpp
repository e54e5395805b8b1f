// What a target is asked for an ISBN cell, how its answers' ISBN fields are matched, and the
// addresses the command line takes. Plain text work: no server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/hand_record.h"
#include "targets/isbn_query.h"
#include "targets/record_choice.h"
#include "targets/target_address.h"

namespace lorvane::targets {
namespace {

using Forms = std::vector<std::string>;

// Each cell is cut down to its digits and check character, and the other length is added when a
// conversion exists. For example, 7884085623 becomes 9787884085620 under the 978 prefix, and the
// reverse also works. A 979 ISBN has no ISBN-10, and a bad check digit gives no conversion.
TEST(IsbnForms, HyphensSpacesAndQualifiersAreDroppedAndBothFormsAsked)
{
    const struct {
        const char *cell;
        Forms forms;
    } cases[] = {
        {"7884085623", {"7884085623", "9787884085620"}},
        {"9787884085620", {"9787884085620", "7884085623"}},
        {"978-7-88408-562-0 (pbk.)", {"9787884085620", "7884085623"}},
        {"ISBN 7-88408-562-3", {"7884085623", "9787884085620"}},
        {"  975-19-0787-x ", {"975190787X", "9789751907875"}},
        {"9791012345670", {"9791012345670"}},                          // 979: no ISBN-10
        {"7884085624", {"7884085624"}},                                // wrong check digit: only as written
        {"9787884085620 7884085623", {"9787884085620", "7884085623"}}, // the first of two
        {"not an isbn", {}},
        {"12345", {}},
        {"", {}},
    };
    // The cell is streamed into each failure message, so a failing case names itself.
    for (const auto &c : cases)
        EXPECT_EQ(isbn_forms(c.cell), c.forms) << c.cell;
}

// Two forms are joined by one leading @or in PQF and by an infix or in CQL. A single form has no
// operator, and an attribute string of pairs such as "1=7 4=1" becomes one @attr per pair.
TEST(IsbnForms, QueriesJoinTheFormsInEachLanguage)
{
    const Forms both{"9787884085620", "7884085623"};
    EXPECT_EQ(pqf_query(both, "7"), "@or @attr 1=7 \"9787884085620\" @attr 1=7 \"7884085623\"");
    EXPECT_EQ(pqf_query({"9791012345670"}, "1=7 4=1"), "@attr 1=7 @attr 4=1 \"9791012345670\"");
    EXPECT_EQ(cql_query(both, "bath.isbn"), "bath.isbn=\"9787884085620\" or bath.isbn=\"7884085623\"");
}

// Builds a record with 001 and one data field: blank indicators, then subfield a holding the ISBN.
std::string record(const char *leader, const char *tag, const std::string &isbn)
{
    return marc::hand::build(leader, {{"001", isbn},
                                      {tag, std::string("  \x1F"
                                                        "a") +
                                                isbn}});
}

// The result is the index of the record whose ISBN field for its own format holds a form of the
// cell; when none does, the index is 0.
TEST(RecordChoice, TheRecordWhoseIsbnFieldMatchesElseTheFirst)
{
    const char *marc21 = "00000nam a2200000 a 4500";
    const char *unimarc = "00000nam0 2200000   450 ";
    const Forms forms = isbn_forms("978-7-88408-562-0");
    // MARC 21's 010 is an LCCN: the same digits there are no ISBN.
    EXPECT_EQ(
        choose_record({record(marc21, "010", "9787884085620"), record(marc21, "020", "7-88408-562-3 (v. 1)")}, forms),
        1u);
    // Neither 020 holds a form of 978-7-88408-562-0, so the choice falls back to index 0.
    EXPECT_EQ(choose_record({record(marc21, "020", "9780000000002"), record(marc21, "020", "9780000000019")}, forms),
              0u);
    const std::string unimarc_title = marc::hand::build(unimarc, {{"010", "  \x1F"
                                                                          "a978-7-88408-562-0"},
                                                                  {"200", "1 \x1F"
                                                                          "aTitle"}});
    // The MARC 21 record does not match, but the UNIMARC record's 010 holds the hyphenated ISBN
    // and wins. So 010 counts for this leader, while for MARC 21 it does not.
    EXPECT_EQ(choose_record({record(marc21, "020", "9780000000002"), unimarc_title}, forms), 1u);
}

// A Z39.50 address without a port takes 210. An SRU address keeps the URL path as its database and
// defaults to MARCXML. A parsed address formats back to its input. The refused list covers an
// empty host, a port above 65535, a non-numeric port, connection options, a non-http scheme, an
// empty URL host, a missing protocol prefix and a blank inside the host.
TEST(TargetAddress, CommandLineFormsAndWhatIsRefused)
{
    const std::optional<Target> z3950 = parse_target_address("z3950:127.0.0.1:2100/Default");
    ASSERT_TRUE(z3950);
    EXPECT_EQ(z3950->protocol, Protocol::Z3950);
    EXPECT_EQ(z3950->host, "127.0.0.1");
    EXPECT_EQ(z3950->port, 2100);
    EXPECT_EQ(z3950->database, "Default");
    EXPECT_EQ(target_address(*z3950), "z3950:127.0.0.1:2100/Default");

    const std::optional<Target> bare = parse_target_address("z3950:lx2.loc.gov");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->port, 210);

    const std::optional<Target> sru = parse_target_address("sru:http://127.0.0.1:8080/sru/db");
    ASSERT_TRUE(sru);
    EXPECT_EQ(sru->protocol, Protocol::Sru);
    EXPECT_EQ(sru->syntax, RecordSyntax::Marcxml);
    EXPECT_EQ(sru->database, "sru/db");
    EXPECT_EQ(target_address(*sru), "sru:http://127.0.0.1:8080/sru/db");

    // YAZ reads "name=value," before a host as connection options: a host never carries them.
    for (const char *refused : {"z3950:", "z3950:host:99999/db", "z3950:host:port/db", "z3950:proxy=x,host:210/db",
                                "sru:ftp://host/db", "sru:http:///db", "http://host/db", "z3950:a b:210/db"})
        EXPECT_FALSE(parse_target_address(refused)) << refused;
}

} // namespace
} // namespace lorvane::targets
