// Catalogues loaded from ISO 2709 files: the shared sample files and small damaged ones.
#include <gtest/gtest.h>

#include <fstream>

#include "service/catalogue.h"
#include "service/demo_data.h"
#include "service/iso2709.h"
#include "support/test_paths.h"

namespace lorvane::service {
namespace {

Bytes record_with_isbn_fields(const std::vector<std::pair<std::string, std::string>> &fields, const std::string &id)
{
    iso2709::RecordBuilder builder("00000nam0 2200000   450 ");
    builder.add_control_field("001", id);
    for (const auto &[tag, value] : fields)
        builder.add_data_field(tag, "  ", {{'a', value}});
    return builder.build();
}

TEST(FileCatalogue, UnimarcSampleIndexesEvery010IsbnAndServesRecordsByteForByte)
{
    const Bytes file = test::read_file_bytes(test::shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc"));
    ASSERT_EQ(file.size(), 9155u);
    FileCatalogue catalogue(file);
    EXPECT_EQ(catalogue.record_count(), 10u);
    EXPECT_EQ(catalogue.isbn_count(), 9u); // one record has no 010; 020 $a "RO" is no ISBN

    const auto record = catalogue.find("975190787X");
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, file.substr(0, 919));
    EXPECT_TRUE(catalogue.find("250101782X"));
    EXPECT_EQ(*catalogue.find("250101782X"), catalogue.records().back());
    EXPECT_FALSE(catalogue.find("RO"));

    Bytes joined;
    for (std::string_view r : catalogue.records())
        joined += r;
    EXPECT_EQ(joined, file);
}

TEST(FileCatalogue, Marc21SampleIndexes020AndTheFirstRecordWinsAnIsbn)
{
    const Bytes file = test::read_file_bytes(test::shared_data("marc/marc4j_chinese_mangled_multibyte.mrc"));
    FileCatalogue catalogue(file);
    ASSERT_EQ(catalogue.record_count(), 4u);
    EXPECT_EQ(catalogue.isbn_count(), 2u);
    EXPECT_EQ(*catalogue.find("7884085623"), catalogue.records()[0]);
    EXPECT_EQ(*catalogue.find("9787884085620"), catalogue.records()[0]);
    EXPECT_EQ(catalogue.records()[0], std::string_view(file).substr(0, 3319));
}

TEST(FileCatalogue, DamagedRecordsAreKeptAndLoadingGoesOn)
{
    const Bytes first = record_with_isbn_fields({{"010", "9787500000006"}}, "A");
    Bytes bad_directory = record_with_isbn_fields({{"010", "9787500000013"}}, "B");
    bad_directory.replace(24 + 12 + 3, 4, "xx99"); // the 010 entry: its ISBN cannot be read any more
    Bytes bad_length = record_with_isbn_fields({{"020", "0306406152 (pbk.)"}}, "C");
    bad_length.replace(0, 5, "99999");
    const Bytes last = record_with_isbn_fields({{"010", "975-19-0787-X"}, {"010", "7884085623"}}, "D");
    const Bytes truncated_tail = first.substr(0, 40);

    const Bytes file = first + bad_directory + bad_length + last + truncated_tail;
    FileCatalogue catalogue(file);
    ASSERT_EQ(catalogue.record_count(), 5u);
    EXPECT_EQ(catalogue.records()[1], bad_directory);
    EXPECT_EQ(catalogue.records()[4], truncated_tail);
    EXPECT_EQ(*catalogue.find("9787500000006"), first);
    EXPECT_FALSE(catalogue.find("9787500000013"));
    EXPECT_EQ(*catalogue.find("0306406152"), bad_length); // a wrong leader length still indexes
    EXPECT_EQ(*catalogue.find("975190787X"), last);
    EXPECT_EQ(*catalogue.find("7884085623"), last);
}

TEST(FileCatalogue, FileWithoutRecordsIsAnEmptyCatalogue)
{
    FileCatalogue catalogue("");
    EXPECT_EQ(catalogue.record_count(), 0u);
    EXPECT_FALSE(catalogue.find("9787500000006"));
    EXPECT_TRUE(catalogue.sample_isbns(3).empty());
}

TEST(LoadCatalogueFile, ReadsAFileAndRefusesWhatIsNone)
{
    test::TemporaryFolder folder;
    const Bytes record = demo_record(1, 0);
    {
        std::ofstream out(folder / "one.iso", std::ios::binary);
        out << record;
    }
    const auto loaded = load_catalogue_file(folder / "one.iso");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded->find(demo_isbn(0)), record);
    EXPECT_EQ(loaded->sample_isbns(5), std::vector<std::string>{demo_isbn(0)});
    EXPECT_FALSE(load_catalogue_file(folder / "missing.iso"));
    EXPECT_FALSE(load_catalogue_file(folder.path()));
}

TEST(DemoCatalogue, FindsExactlyTheHeldBooks)
{
    const auto second = make_demo_catalogue(2);
    for (const std::string &isbn : demo_data().only_in_second)
        EXPECT_EQ(*second->find(isbn), demo_record(2, *demo_book(isbn)));
    for (const std::string &isbn : demo_data().only_in_third)
        EXPECT_FALSE(second->find(isbn));
    EXPECT_FALSE(second->find("9787111123456"));
    EXPECT_EQ(second->sample_isbns(2).size(), 2u);
}

} // namespace
} // namespace lorvane::service
