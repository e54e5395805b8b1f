// The MARCXML export read back by a real XML reader (Qt's): whatever bytes a record holds, the
// file is well-formed XML 1.0 and each value reads back as written, with the characters XML
// cannot hold replaced by U+FFFD.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "hand_record.h"
#include "marc/record_files.h"

namespace lorvane::marc {
namespace {

struct ReadBack {
    std::vector<std::string> leaders;
    std::vector<std::string> values;     // every subfield and control field text, in order
    std::vector<std::string> attributes; // tag, ind1, ind2 and code values, in order
    std::string error;
};

ReadBack read_back(const std::string &xml)
{
    ReadBack back;
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            back.attributes.push_back(attribute.value().toString().toStdString());
        const QStringView name = reader.name();
        if (name == QLatin1String("leader"))
            back.leaders.push_back(reader.readElementText().toStdString());
        else if (name == QLatin1String("subfield") || name == QLatin1String("controlfield"))
            back.values.push_back(reader.readElementText().toStdString());
    }
    if (reader.hasError())
        back.error = reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber());
    return back;
}

constexpr const char *kFffd = "\xEF\xBF\xBD";

TEST(MarcxmlReadBack, CharactersXmlCannotHoldAreReplacedAndTheRestReadsBackExactly)
{
    struct Case {
        const char *name;
        std::string value; // UTF-8 bytes of a subfield
        std::string read;  // what an XML reader gets
    };
    const std::vector<Case> cases = {
        {"U+FFFE",
         "a\xEF\xBF\xBE"
         "b",
         std::string("a") + kFffd + "b"},
        {"U+FFFF", "\xEF\xBF\xBF", kFffd},
        {"C0 controls", "\x01x\x0B\x0C\x1B", std::string(kFffd) + "x" + kFffd + kFffd + kFffd},
        {"tab, line feed and carriage return", "a\tb\nc\rd\r\ne", "a\tb\nc\rd\r\ne"},
        {"allowed edges", "\x7F\xC2\x85\xEF\xBF\xBD\xEF\xB7\x90\xF4\x8F\xBF\xBF",
         "\x7F\xC2\x85\xEF\xBF\xBD\xEF\xB7\x90\xF4\x8F\xBF\xBF"},
        {"markup", "<&>\"'", "<&>\"'"},
        {"Chinese", "\xE4\xB8\xAD\xE5\x9B\xBD", "\xE4\xB8\xAD\xE5\x9B\xBD"},
    };
    hand::Fields fields = {{"001", "id\x02\xEF\xBF\xBE"}};
    for (const Case &c : cases)
        fields.push_back({"245", "1\t\x1F"
                                 "a" +
                                     c.value});
    const std::string bytes = hand::build("00000cam a2200000   4500", fields);
    const ReadBack back = read_back(marcxml_collection(std::vector<std::string_view>{bytes}));
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.values.size(), cases.size() + 1);
    EXPECT_EQ(back.values[0], std::string("id") + kFffd + kFffd);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(back.values[i + 1], cases[i].read) << cases[i].name;
    // Attributes keep a tab instead of turning it into a blank.
    ASSERT_GE(back.attributes.size(), 5u);
    EXPECT_EQ(back.attributes[2], "1");
    EXPECT_EQ(back.attributes[3], "\t");
}

TEST(MarcxmlReadBack, DamagedBytesInTagsCodesAndIndicatorsKeepTheFileWellFormed)
{
    // A lone surrogate written in UTF-8, a control byte as subfield code, markup in the tag.
    const std::string bytes = hand::build("00000cam a2200000   4500", {{"<&\x01", "\x01\x0D\x1F\x02"
                                                                                  "a\xED\xA0\x80"},
                                                                       {"245", "10\x1F"
                                                                               "\x1B\xEF\xBF\xBF"}});
    const ReadBack back = read_back(marcxml_collection(std::vector<std::string_view>{bytes}));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.attributes.at(0), std::string("<&") + kFffd);
    EXPECT_EQ(back.attributes.at(2), "\r");
}

TEST(MarcxmlReadBack, RecordsConvertedToUtf8SayItInTheirLeader)
{
    // A GBK record (中国) and a UTF-8 record that does not declare it: both are UTF-8 in the
    // file, so both leaders say 'a' at position 9; nothing else in the leader changes.
    const std::string gbk = hand::build("00000nam0 2200000   450 ", {{"200", "1 \x1F"
                                                                             "a\xD6\xD0\xB9\xFA"}});
    const std::string utf8 = hand::build("00000cam  2200000   4500", {{"245", "10\x1F"
                                                                              "a\xE4\xB8\xAD\xE5\x9B\xBD"}});
    const ReadBack back = read_back(marcxml_collection(std::vector<std::string_view>{gbk, utf8}));
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.leaders.size(), 2u);
    std::string expected = gbk.substr(0, 24);
    expected[9] = 'a';
    EXPECT_EQ(back.leaders[0], expected);
    expected = utf8.substr(0, 24);
    expected[9] = 'a';
    EXPECT_EQ(back.leaders[1], expected);
    EXPECT_EQ(back.values, (std::vector<std::string>{"\xE4\xB8\xAD\xE5\x9B\xBD", "\xE4\xB8\xAD\xE5\x9B\xBD"}));
}

} // namespace
} // namespace lorvane::marc
