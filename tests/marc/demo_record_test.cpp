// A record of the project's own catalogue service (CNMARC-like, GBK text, 100 $a declaring
// ISO 10646 as Chinese catalogues often do) read by the record layer.
#include <gtest/gtest.h>

#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/record_charset.h"
#include "marc/summary.h"
#include "service/demo_data.h"
#include "service/iso2709.h"
#include "text/encoding.h"

namespace lorvane::marc {
namespace {

// The first value of subfield `code` of field `tag`, read with the service's own reader.
std::string service_value(std::string_view record, std::string_view tag, char code)
{
    // Reads with the service's own ISO 2709 reader, so the record layer is checked against
    // separate code; only the first field with the tag is searched, and a missing field or code
    // gives an empty string.
    for (const service::iso2709::FieldView &field : service::iso2709::read_fields(record))
        if (field.tag == tag) {
            const auto values = service::iso2709::subfield_values(field.data, code);
            return values.empty() ? std::string() : std::string(values.front());
        }
    return {};
}

TEST(DemoRecord, ReadsAsGbkUnimarcWithItsTitlePublisherAndPrice)
{
    // Book numbers of one to four digits exercise the zero padding checked in 001 below.
    for (const std::size_t book : {0u, 7u, 123u, 4567u}) {
        SCOPED_TRACE(book);
        const Bytes bytes = service::demo_record(2, book);
        const ParsedRecord parsed = parse_record(bytes);
        EXPECT_FALSE(parsed.damaged()) << parsed.error();
        EXPECT_EQ(detect_flavour(parsed.record), Flavour::Unimarc);
        const CharsetChoice charset = choose_charset(parsed.record, Flavour::Unimarc);
        // 100 $a declares UTF-8, yet the text is chosen as GBK: the declaration is kept as a fact
        // while the bytes decide.
        EXPECT_TRUE(charset.declared_utf8);
        EXPECT_EQ(charset.charset, Charset::Gbk);

        const Summary gbk = summarize(parsed.record, Charset::Gbk);
        EXPECT_EQ(gbk.isbn, service_value(bytes, "010", 'a'));
        EXPECT_EQ(gbk.price, service_value(bytes, "010", 'd'));
        EXPECT_EQ(gbk.title, service_value(bytes, "200", 'a') + " / " + service_value(bytes, "200", 'f'));
        EXPECT_EQ(gbk.publication, service_value(bytes, "210", 'c') + ", " + service_value(bytes, "210", 'd'));
        EXPECT_EQ(gbk.isbn.substr(0, 3), "978");

        const Summary utf8 = summarize(parsed.record, Charset::Utf8);
        // The UTF-8 summary must equal the GBK one converted by the text layer, so both paths
        // convert alike.
        EXPECT_EQ(utf8.title, gbk_to_utf8(gbk.title));
        EXPECT_EQ(utf8.publication, gbk_to_utf8(gbk.publication));

        const std::vector<Text> lines = mnemonic_lines(parsed.record, Charset::Gbk);
        ASSERT_EQ(lines.size(), parsed.record.fields.size() + 1);
        EXPECT_EQ(lines[1], "=001  LV2" + std::string(7 - std::to_string(book).size(), '0') + std::to_string(book));
        EXPECT_EQ(lines[7].substr(0, 8), "=200  1\\");
        // $f must follow $a's value directly, and both are written as the record's GBK bytes.
        EXPECT_NE(lines[7].find("$a" + service_value(bytes, "200", 'a') + "$f"), std::string::npos);
    }
}

} // namespace
} // namespace lorvane::marc
