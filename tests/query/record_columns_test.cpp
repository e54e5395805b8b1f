// A lookup that writes a record also writes the record's title, publication and price into
// columns 2, 4 and 6 (GBK), in the same step as the verdict: the project's own CNMARC-like demo
// records, and the shared UNIMARC and MARC 21 samples served by the catalogue service.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "engine_harness.h"
#include "service/demo_data.h"
#include "service/iso2709.h"
#include "support/running_service.h"
#include "support/test_paths.h"
#include "text/encoding.h"
#include "worklist/result_classification.h"

namespace lorvane {
namespace {

constexpr ColumnMask kRecordColumns = column_bit(column::kTitle) | column_bit(column::kResult) |
                                      column_bit(column::kPublication) | column_bit(column::kMarc) |
                                      column_bit(column::kPrice);

// The first value of subfield `code` of field `tag`, read with the service's own reader.
std::string service_value(std::string_view record, std::string_view tag, char code)
{
    for (const service::iso2709::FieldView &field : service::iso2709::read_fields(record))
        if (field.tag == tag) {
            const auto values = service::iso2709::subfield_values(field.data, code);
            return values.empty() ? std::string() : std::string(values.front());
        }
    return {};
}

// The columns each write by id touched, in order.
class WriteLog final : public ResultListObserver {
public:
    void cells_changed(RowId, std::size_t, ColumnMask columns) override
    {
        std::lock_guard lock(mutex_);
        masks_.push_back(columns);
    }
    std::vector<ColumnMask> masks() const
    {
        std::lock_guard lock(mutex_);
        return masks_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<ColumnMask> masks_;
};

struct Columns {
    Text title, publication, price;
};

Columns columns_of(const ResultList &list, std::size_t index)
{
    return {list.cell(index, column::kTitle), list.cell(index, column::kPublication), list.cell(index, column::kPrice)};
}

void run_query_all(ResultList &list, QuerySettings settings)
{
    QueryEngine engine(list, std::move(settings));
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
}

TEST(RecordColumns, HitsOfTheDemoCatalogueShowTitlePublicationAndPriceInOneWrite)
{
    test::RunningService service;
    const service::DemoData &demo = service::demo_data();
    std::vector<std::string> lines(demo.in_first.begin(), demo.in_first.begin() + 6);
    lines.push_back(demo.in_none[0]);
    lines.push_back(demo.in_none[1]);
    ResultList list;
    test::import_lines(list, lines);
    WriteLog writes;
    list.set_observer(&writes);
    run_query_all(list, test::quick_settings(service.base_url()));
    list.set_observer(nullptr);

    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const Columns shown = columns_of(list, i);
        if (i >= 6) {
            EXPECT_EQ(list.cell(i, column::kResult), kMissText);
            EXPECT_EQ(shown.title, "");
            EXPECT_EQ(shown.publication, "");
            EXPECT_EQ(shown.price, "");
            continue;
        }
        const Text record = list.cell(i, column::kMarc);
        ASSERT_EQ(list.cell(i, column::kResult), kHitText);
        EXPECT_EQ(shown.title, service_value(record, "200", 'a') + " / " + service_value(record, "200", 'f'));
        EXPECT_EQ(shown.publication, service_value(record, "210", 'c') + ", " + service_value(record, "210", 'd'));
        EXPECT_EQ(shown.price, service_value(record, "010", 'd'));
        EXPECT_FALSE(shown.title.empty());
        EXPECT_FALSE(shown.price.empty());
    }
    // Each lookup wrote its row once, verdict, record and the three columns together (a miss
    // empties the columns of an earlier record): a reader never sees a hit without its title.
    const std::vector<ColumnMask> masks = writes.masks();
    ASSERT_EQ(masks.size(), lines.size());
    for (const ColumnMask mask : masks)
        EXPECT_EQ(mask, kRecordColumns);
}

TEST(RecordColumns, AMissLaterEmptiesTheColumnsWithTheRecord)
{
    test::RunningService service;
    const service::DemoData &demo = service::demo_data();
    const auto &second = demo.catalogue[1];
    const auto only_first = std::find_if(demo.in_first.begin(), demo.in_first.end(), [&second](const std::string &i) {
        return std::find(second.begin(), second.end(), i) == second.end();
    });
    ASSERT_NE(only_first, demo.in_first.end());
    ResultList list;
    test::import_lines(list, {*only_first});
    QuerySettings settings = test::quick_settings(service.base_url());
    run_query_all(list, settings);
    ASSERT_EQ(list.cell(0, column::kResult), kHitText);
    ASSERT_FALSE(list.cell(0, column::kTitle).empty());

    QueryEngine engine(list, settings);
    engine.set_catalogue(DatabaseKind::Calis);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(list.cell(0, column::kResult), kMissText);
    EXPECT_EQ(list.cell(0, column::kMarc), "");
    EXPECT_EQ(list.cell(0, column::kTitle), "");
    EXPECT_EQ(list.cell(0, column::kPublication), "");
    EXPECT_EQ(list.cell(0, column::kPrice), "");
}

TEST(RecordColumns, SwitchedOffOnlyVerdictAndRecordAreWritten)
{
    test::RunningService service;
    ResultList list;
    test::import_lines(list, {service::demo_data().in_first[0]});
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.bibliographic_columns = false;
    run_query_all(list, settings);
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
    EXPECT_EQ(list.cell(0, column::kTitle), "");
    EXPECT_EQ(list.cell(0, column::kPublication), "");
    EXPECT_EQ(list.cell(0, column::kPrice), "");
}

// The shared samples served by the catalogue service: UNIMARC records of a national library
// (UTF-8 text) in 采访库, MARC 21 records (romanised fields beside CJK ones) in Calis库.
TEST(RecordColumns, SharedUnimarcAndMarc21RecordsShowTheirColumnsInGbk)
{
    const std::filesystem::path unimarc = test::shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc");
    const std::filesystem::path marc21 = test::shared_data("marc/marc4j_chinese_mangled_multibyte.mrc");
    if (!std::filesystem::exists(unimarc) || !std::filesystem::exists(marc21))
        GTEST_SKIP() << "shared MARC samples not found (set LORVANE_SHARED_DATA to the folder that holds marc/)";
    service::ServiceOptions options;
    options.catalogue_files = {{1, unimarc}, {2, marc21}};
    test::RunningService service(std::move(options));

    struct Case {
        DatabaseKind catalogue;
        std::string isbn;
        Columns expected; // UTF-8, as the records mean them
    };
    const std::vector<Case> cases = {
        {DatabaseKind::Acquisitions,
         "975-19-0787-X",
         {"3 numarali m\xC3\x83\xC2\xBChimme defteri (966-968) - (1558-1560) : "
          "T\xC3\x83\xC2\xAEpk\xC3\x83\xC2\xAE"
          "bas\xC3\x83\xC2\xAEm",
          "[s. n.], 1993", "[50000] lei"}},
        {DatabaseKind::Acquisitions,
         "0-395-67346-1",
         {"<<The >>sweetest fig / Chris Van Allsburg", "Houghton Mifflin Company, 1993", ""}},
        {DatabaseKind::Calis,
         "9787884085620",
         {"Che lun gun gun / Changchun dian ying zhi pian chang ; bian ju, Xue Shouxian ; dao yan, Yin Yiqing.",
          "Qi lu yin xiang chu ban she ; Guangzhou qiao jia ren wen hua chuan bo you xian gong si, [2003]", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isbn);
        ResultList list;
        test::import_lines(list, {c.isbn});
        QueryEngine engine(list, test::quick_settings(service.base_url()));
        engine.set_catalogue(c.catalogue);
        engine.start_query_all();
        ASSERT_TRUE(engine.wait_idle());
        ASSERT_EQ(list.cell(0, column::kResult), kHitText);
        const Columns shown = columns_of(list, 0);
        // Characters GBK lacks ('Ã', '¼') become '?', as everywhere in the list.
        EXPECT_EQ(shown.title, utf8_to_gbk(c.expected.title));
        EXPECT_EQ(shown.publication, utf8_to_gbk(c.expected.publication));
        EXPECT_EQ(shown.price, utf8_to_gbk(c.expected.price));
    }
}

} // namespace
} // namespace lorvane
