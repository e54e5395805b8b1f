// The export files of several records, checked whole for two records: a CNMARC-like record in
// GBK (with characters XML must escape and a byte left by damage) and a MARC 21 record in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/record_files.h"
#include "service/iso2709.h"

namespace lorvane::marc {
namespace {

using service::iso2709::RecordBuilder;

// 数据 & <结构> / 严蔚敏 著, ISBN and price; 100 $a declares ISO 10646 over GBK text, as Chinese
// catalogues often do.
Bytes unimarc_record()
{
    // The expectations below take the leader from the built bytes rather than from this literal,
    // so they hold whatever the builder writes into the blank positions.
    RecordBuilder builder("     nam0 22     450 ");
    builder.add_control_field("001", "LV0000001");
    builder.add_data_field("010", "  ", {{'a', "978-7-111-07586-8"}, {'d', "CNY45.00"}});
    builder.add_data_field("100", "  ", {{'a', "20241001d2024    em y0chiy50      ea"}});
    // The GBK title carries '&', '<' and '>'. The MARCXML collection must escape them as entities,
    // while the mnemonic file writes them as they are.
    builder.add_data_field(
        "200", "1 ", {{'a', "\xCA\xFD\xBE\xDD & <\xBD\xE1\xB9\xB9>"}, {'f', "\xD1\xCF\xCE\xB5\xC3\xF4 \xD6\xF8"}});
    // 801 $b holds byte 0x01 and a double quote. MARCXML gives U+FFFD (EF BF BD) and &quot;, while
    // the mnemonic form gives {01} and a bare quote.
    builder.add_data_field("801", " 0",
                           {{'a', "CN"},
                            {'b', "a\x01"
                                  "b\"c"}}); // a control byte left by damage
    return builder.build();
}

// 車輪滾滾 / 长春电影制片厂, declared UTF-8 in leader/09.
Bytes marc21_record()
{
    // Leader/09 is already 'a' here, so the MARCXML expectation copies this leader whole, unlike
    // the UNIMARC one.
    RecordBuilder builder("     ngm a22     Ia 4500");
    builder.add_control_field("001", "u6080510");
    // In the mnemonic file each space of this control field comes out as a backslash, unlike
    // spaces inside subfield data.
    builder.add_control_field("008", "130612p2003    cc 090");
    builder.add_data_field("020", "  ", {{'a', "7884085623"}});
    builder.add_data_field(
        "245", "10",
        {{'a', "\xE8\xBB\x8A\xE8\xBC\xAA\xE6\xBB\xBE\xE6\xBB\xBE /"},
         {'c', "\xE9\x95\xBF\xE6\x98\xA5\xE7\x94\xB5\xE5\xBD\xB1\xE5\x88\xB6\xE7\x89\x87\xE5\x8E\x82."}});
    // The '$' in this subfield stays literal in MARCXML but becomes {dollar} in the mnemonic file,
    // where a bare '$' opens a subfield code.
    builder.add_data_field("260", "  ", {{'b', "Qi lu $ yin xiang,"}, {'c', "[2003]"}});
    return builder.build();
}

class RecordFiles : public testing::Test {
protected:
    // These two must stay declared before cells_. Members are initialised in declaration order,
    // and cells_ holds views into these strings.
    const Bytes unimarc_ = unimarc_record();
    const Bytes marc21_ = marc21_record();
    // An empty cell between them is no record.
    const std::vector<std::string_view> cells_ = {unimarc_, "", marc21_};
};

TEST_F(RecordFiles, MarcxmlCollectionOfTwoRecordsWhole)
{
    // The UNIMARC leader gets 'a' at position 9 in place of its blank, matching the UTF-8
    // declaration of the collection. Its GBK subfield bytes appear here as UTF-8 characters.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n"
                                 "  <record>\n"
                                 "    <leader>" +
                                 unimarc_.substr(0, 9) + "a" + unimarc_.substr(10, 14) +
                                 "</leader>\n"
                                 "    <controlfield tag=\"001\">LV0000001</controlfield>\n"
                                 "    <datafield tag=\"010\" ind1=\" \" ind2=\" \">\n"
                                 "      <subfield code=\"a\">978-7-111-07586-8</subfield>\n"
                                 "      <subfield code=\"d\">CNY45.00</subfield>\n"
                                 "    </datafield>\n"
                                 "    <datafield tag=\"100\" ind1=\" \" ind2=\" \">\n"
                                 "      <subfield code=\"a\">20241001d2024    em y0chiy50      ea</subfield>\n"
                                 "    </datafield>\n"
                                 "    <datafield tag=\"200\" ind1=\"1\" ind2=\" \">\n"
                                 "      <subfield code=\"a\">数据 &amp; &lt;结构&gt;</subfield>\n"
                                 "      <subfield code=\"f\">严蔚敏 著</subfield>\n"
                                 "    </datafield>\n"
                                 "    <datafield tag=\"801\" ind1=\" \" ind2=\"0\">\n"
                                 "      <subfield code=\"a\">CN</subfield>\n"
                                 "      <subfield code=\"b\">a\xEF\xBF\xBD"
                                 "b&quot;c</subfield>\n"
                                 "    </datafield>\n"
                                 "  </record>\n"
                                 "  <record>\n"
                                 "    <leader>" +
                                 marc21_.substr(0, 24) +
                                 "</leader>\n"
                                 "    <controlfield tag=\"001\">u6080510</controlfield>\n"
                                 "    <controlfield tag=\"008\">130612p2003    cc 090</controlfield>\n"
                                 "    <datafield tag=\"020\" ind1=\" \" ind2=\" \">\n"
                                 "      <subfield code=\"a\">7884085623</subfield>\n"
                                 "    </datafield>\n"
                                 "    <datafield tag=\"245\" ind1=\"1\" ind2=\"0\">\n"
                                 "      <subfield code=\"a\">車輪滾滾 /</subfield>\n"
                                 "      <subfield code=\"c\">长春电影制片厂.</subfield>\n"
                                 "    </datafield>\n"
                                 "    <datafield tag=\"260\" ind1=\" \" ind2=\" \">\n"
                                 "      <subfield code=\"b\">Qi lu $ yin xiang,</subfield>\n"
                                 "      <subfield code=\"c\">[2003]</subfield>\n"
                                 "    </datafield>\n"
                                 "  </record>\n"
                                 "</collection>\n";
    // The empty middle cell adds no <record> element, so the two records follow each other
    // directly.
    EXPECT_EQ(marcxml_collection(cells_), expected);
}

TEST_F(RecordFiles, MnemonicFileOfTwoRecordsWhole)
{
    // Only the leader and control fields turn each space into a backslash. The 100 $a line below
    // keeps its spaces inside the subfield data.
    const auto leader = [](const Bytes &record) {
        std::string text = record.substr(0, 24);
        for (char &c : text)
            c = c == ' ' ? '\\' : c;
        return text;
    };
    // Every record, the last one too, ends with an empty line (CR LF alone). Blank indicators are
    // written as backslashes, and the GBK text of 200 appears as UTF-8.
    const std::string expected = "=LDR  " + leader(unimarc_) +
                                 "\r\n"
                                 "=001  LV0000001\r\n"
                                 "=010  \\\\$a978-7-111-07586-8$dCNY45.00\r\n"
                                 "=100  \\\\$a20241001d2024    em y0chiy50      ea\r\n"
                                 "=200  1\\$a数据 & <结构>$f严蔚敏 著\r\n"
                                 "=801  \\0$aCN$ba{01}b\"c\r\n"
                                 "\r\n"
                                 "=LDR  " +
                                 leader(marc21_) +
                                 "\r\n"
                                 "=001  u6080510\r\n"
                                 "=008  130612p2003\\\\\\\\cc\\090\r\n"
                                 "=020  \\\\$a7884085623\r\n"
                                 "=245  10$a車輪滾滾 /$c长春电影制片厂.\r\n"
                                 "=260  \\\\$bQi lu {dollar} yin xiang,$c[2003]\r\n"
                                 "\r\n";
    // The same three cells as the XML test: the empty one yields no lines and no extra empty line.
    EXPECT_EQ(mnemonic_file(cells_), expected);
}

TEST(RecordFilesEdges, NoRecordsGiveAnEmptyCollectionAndAnEmptyTextFile)
{
    // Cells that are all empty count as no records at all.
    const std::vector<std::string_view> none = {"", ""};
    // With no records the XML still has its declaration and an empty collection element.
    EXPECT_EQ(marcxml_collection(none), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n"
                                        "</collection>\n");
    // The mnemonic file for no records has no bytes, not even a lone CR LF.
    EXPECT_EQ(mnemonic_file(none), "");
}

} // namespace
} // namespace lorvane::marc
