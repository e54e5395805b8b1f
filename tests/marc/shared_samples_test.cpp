// The record layer on the shared MARC samples: ten UNIMARC records of a national library
// (double-encoded UTF-8 text) and four MARC 21 variants of one Chinese video recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/record_charset.h"
#include "marc/summary.h"
#include "sample_records.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::marc {
namespace {

// These paths are relative to the shared data folder. records_of returns an empty list for a
// missing file, which SetUp turns into a skip.
constexpr const char *kUnimarcFile = "marc/qa-catalogue_unimarc_short.bnr.1993.mrc";
constexpr const char *kMarc21File = "marc/marc4j_chinese_mangled_multibyte.mrc";

// Each test gets freshly split copies of both sample files. The tests index them directly
// (unimarc_[8], marc21_[3]), so they rely on the counts the first test asserts.
class SharedSamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        unimarc_ = records_of(kUnimarcFile);
        marc21_ = records_of(kMarc21File);
        // Both files must be present. A skip from SetUp stops the test body from running, so no
        // test indexes an empty vector.
        if (unimarc_.empty() || marc21_.empty())
            GTEST_SKIP() << "shared MARC samples not found in " << test::shared_data("marc")
                         << " (set LORVANE_SHARED_DATA to the folder that holds marc/)";
    }

    std::vector<std::string> unimarc_;
    std::vector<std::string> marc21_;
};

TEST_F(SharedSamples, EveryRecordParsesWithoutProblems)
{
    // ASSERT rather than EXPECT: the field-count table below is indexed by the same i and has
    // exactly ten entries.
    ASSERT_EQ(unimarc_.size(), 10u);
    ASSERT_EQ(marc21_.size(), 4u);
    // Expected field counts in file order. Record 1 has 14 and record 8 has 21, which the mnemonic
    // test below shows as that many lines after =LDR.
    const std::vector<std::size_t> unimarc_fields = {26, 14, 29, 28, 29, 29, 22, 19, 21, 21};
    for (std::size_t i = 0; i < unimarc_.size(); ++i) {
        const ParsedRecord parsed = parse_record(unimarc_[i]);
        EXPECT_FALSE(parsed.damaged()) << "UNIMARC record " << i << ": " << parsed.error();
        EXPECT_EQ(parsed.record.fields.size(), unimarc_fields[i]) << "UNIMARC record " << i;
        EXPECT_EQ(detect_flavour(parsed.record), Flavour::Unimarc) << "UNIMARC record " << i;
        // Non-ASCII text here is valid UTF-8 although 100 $a/26-29 says "0103".
        EXPECT_EQ(choose_charset(parsed.record, Flavour::Unimarc).charset, Charset::Utf8) << "UNIMARC record " << i;
        EXPECT_EQ(parsed.record.charset, Charset::Utf8) << "UNIMARC record " << i;
    }
    for (std::size_t i = 0; i < marc21_.size(); ++i) {
        const ParsedRecord parsed = parse_record(marc21_[i]);
        EXPECT_FALSE(parsed.damaged()) << "MARC 21 record " << i << ": " << parsed.error();
        // All four variants hold 60 fields. For the last one, the leader plus these 60 give the 61
        // mnemonic lines checked further down.
        EXPECT_EQ(parsed.record.fields.size(), 60u) << "MARC 21 record " << i;
        EXPECT_EQ(detect_flavour(parsed.record), Flavour::Marc21) << "MARC 21 record " << i;
        // What the reading counted in one run over the data area is what the fields say one by one.
        const CharsetChoice counted = choose_charset(parsed.record, Flavour::Marc21);
        EXPECT_EQ(parsed.record.charset, counted.charset) << "MARC 21 record " << i;
        EXPECT_EQ(parsed.record.declared_utf8, counted.declared_utf8) << "MARC 21 record " << i;
    }
    // Only the last variant says UTF-8 (leader/09 'a') and holds CJK as UTF-8.
    const ParsedRecord last = parse_record(marc21_[3]);
    EXPECT_TRUE(choose_charset(last.record, Flavour::Marc21).declared_utf8);
    EXPECT_EQ(choose_charset(last.record, Flavour::Marc21).charset, Charset::Utf8);
}

TEST_F(SharedSamples, TitlesOfKnownRecords)
{
    // file points at a fixture vector, so the list must be built inside the test body, after SetUp
    // has filled the vectors.
    struct Known {
        const std::vector<std::string> *file;
        std::size_t index;
        std::string title; // UTF-8
    };
    // The first and last MARC 21 variants yield the same romanised title, so one string serves
    // both entries.
    const std::string che_lun =
        "Che lun gun gun / Changchun dian ying zhi pian chang ; bian ju, Xue Shouxian ; dao yan, Yin Yiqing.";
    // The UNIMARC titles keep the samples' double-encoded bytes as they stand, and the '<<The >>'
    // markers literally. The summary passes them through unchanged.
    const std::vector<Known> known = {
        {&unimarc_, 0,
         "3 numarali m\xC3\x83\xC2\xBChimme defteri (966-968) - (1558-1560) : "
         "T\xC3\x83\xC2\xAEpk\xC3\x83\xC2\xAE"
         "bas\xC3\x83\xC2\xAEm"},
        {&unimarc_, 1, "<<The >>sweetest fig / Chris Van Allsburg"},
        {&unimarc_, 2,
         "7 dimine\xC3\x85\xC2\xA3i [30 martie - 5 aprilie 1992] cu p\xC3\x84\xC2\x83rintele "
         "St\xC3\x84\xC2\x83niloae : convorbiri / realizate de Sorin Dumitrescu"},
        {&unimarc_, 3, "10 x 10 teste de limba german\xC3\x84\xC2\x83 : partea I - gramatica / Krystyna Hibner"},
        {&unimarc_, 4, "15 promenades dans Londres / Georges Vranckx"},
        {&unimarc_, 5, "18...\xC3\x85\xC2\x9Fi nu e timp de pierdut / Margaret Johnson"},
        {&unimarc_, 6, "19 moto no bara / Mirucha Eriade"},
        {&unimarc_, 7,
         "<<The >>20th anniversary of Iron Gates I hydroelectric and navigation system : achievements and prospects"},
        {&unimarc_, 8, "22 Indigo Place : [roman] / Sandra Brown"},
        {&unimarc_, 9,
         "25 prix Goncourt : r\xC3\x83\xC2\xA9sum\xC3\x83\xC2\xA9s, analyses, commentaires / "
         "V\xC3\x83\xC2\xA9ronique Anglard"},
        {&marc21_, 0, che_lun},
        {&marc21_, 3, che_lun},
    };
    for (const Known &book : known) {
        const ParsedRecord parsed = parse_record((*book.file)[book.index]);
        // Worked from record 8: 200 $a '22 Indigo Place', $e '[roman]' and $f 'Sandra Brown' give
        // '22 Indigo Place : [roman] / Sandra Brown'. Its $b and $g, seen in the mnemonic test
        // below, leave no trace in the title.
        EXPECT_EQ(summarize(parsed.record, Charset::Utf8).title, book.title) << "record " << book.index;
    }
}

TEST_F(SharedSamples, SummaryOfBothFlavours)
{
    // UNIMARC record 0. Its publication line joins publisher and date with ', ', giving '[s. n.],
    // 1993'.
    const ParsedRecord unimarc = parse_record(unimarc_[0]);
    const Summary first = summarize(unimarc.record, Charset::Utf8);
    EXPECT_EQ(first.isbn, "975-19-0787-X");
    EXPECT_EQ(first.price, "[50000] lei");
    EXPECT_EQ(first.publication, "[s. n.], 1993");

    const ParsedRecord marc21 = parse_record(marc21_[3]);
    const Summary video = summarize(marc21.record, Charset::Utf8);
    EXPECT_EQ(video.isbn, "7884085623");
    // The video record has no price, and the summary answers with an empty string.
    EXPECT_EQ(video.price, "");
    // Two publishers are joined by ' ; ' before the date, which follows after ', '.
    EXPECT_EQ(video.publication,
              "Qi lu yin xiang chu ban she ; Guangzhou qiao jia ren wen hua chuan bo you xian gong si, [2003]");
}

TEST_F(SharedSamples, MnemonicFormOfTwoRecordsWhole)
{
    // Record 1 in mnemonic form. The expected text ends with the last field's CR LF; mnemonic_text
    // adds no empty line, unlike mnemonic_file.
    const std::string fig = "=LDR  00488nam0\\2200193\\\\\\450\\\r\n"
                            "=001  000000232\r\n"
                            "=005  20200508090404.0\r\n"
                            "=010  \\\\$a0-395-67346-1\r\n"
                            "=020  \\\\$aRO$bCC 2017\r\n"
                            "=100  \\\\$a20171025d1993----km-y1rumy0103----ba\r\n"
                            "=101  0\\$aeng\r\n"
                            "=102  \\\\$aUS\r\n"
                            "=200  1\\$a<<The >>sweetest fig$bText tip\xC3\x84\xC2\x83rit$fChris Van Allsburg\r\n"
                            "=210  \\\\$aBoston$cHoughton Mifflin Company$d1993\r\n"
                            "=215  \\\\$a31 p.$cil.\r\n"
                            "=686  \\\\$c087.5\r\n"
                            "=700  \\1$aVan Allsburg,$bChris\r\n"
                            "=801  \\0$aRO$bNLR\r\n"
                            "=850  \\\\$aCN-BJ\r\n";
    EXPECT_EQ(mnemonic_text(parse_record(unimarc_[1]).record, Charset::Utf8), fig);

    // Record 8 shows that lines follow the record's field order, not tag order: 095 comes after
    // 852. Digit subfield codes such as $1 and $2 are written like letters.
    const std::string indigo =
        "=LDR  00773nam0\\2200277\\\\\\450\\\r\n"
        "=001  000000686\r\n"
        "=005  20160218154237.0\r\n"
        "=010  \\\\$a973-95056-3-5\r\n"
        "=020  \\\\$aRO$b5561\r\n"
        "=021  \\\\$aRO$b2570/93\r\n"
        "=090  \\\\$aII 430731\r\n"
        "=100  \\\\$a19950602d1993----km-y1rumy0103----ba\r\n"
        "=101  0\\$arum\r\n"
        "=200  1\\$a22 Indigo Place$e[roman]$bText tip\xC3\x84\xC2\x83rit$fSandra Brown$gtrad. de Anca Nistor\r\n"
        "=210  \\\\$cEditura Miron$d1993$gI. \"Coresi\"\r\n"
        "=610  0\\$aRoman american\r\n"
        "=675  \\\\$a821.111(73)-31=135.1\r\n"
        "=700  \\1$aBrown,$bSandra\r\n"
        "=702  \\1$aNistor,$bAnca$4trad.\r\n"
        "=802  \\\\$aBiblioteca$116$239296\r\n"
        "=830  \\\\$a*depozit general$116$239176\r\n"
        "=852  \\\\$s14796/93\r\n"
        "=095  \\\\$a250000\r\n"
        "=804  \\\\$a823/93$1187$26257\r\n"
        "=806  \\\\$a823/93$116$26266\r\n"
        "=818  \\\\$a2006/03/27$116$253456\r\n";
    EXPECT_EQ(mnemonic_text(parse_record(unimarc_[8]).record, Charset::Utf8), indigo);
}

TEST_F(SharedSamples, MnemonicLinesOfTheUtf8VideoRecordInBothForms)
{
    const ParsedRecord parsed = parse_record(marc21_[3]);
    const std::vector<Text> lines = mnemonic_lines(parsed.record, Charset::Utf8);
    // 61 lines: the leader plus the 60 fields that every MARC 21 variant was counted to hold.
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0], "=LDR  03241cgm\\a2200745Ia\\4500");
    // Spaces of control field 008 become backslashes, just as in the leader.
    EXPECT_EQ(lines[5], "=008  130612p20031975cc\\090\\\\\\\\\\\\\\\\\\\\\\\\vlchi\\d");
    // 066 $c holds '$1'. The '$' inside data is written {dollar}, so it cannot be read as the
    // start of a new subfield.
    EXPECT_EQ(lines[16], "=066  \\\\$c{dollar}1");
    // The $6 data of 880 also holds a '$', escaped the same way, before the UTF-8 CJK text.
    const std::string title_880 = "=880  00$6245-01/{dollar}1$a\xE8\xBB\x8A\xE8\xBC\xAA\xE6\xBB\xBE\xE6\xBB\xBE"
                                  "$h[videorecording] /$c\xE9\x95\xBF\xE6\x98\xA5\xE7\x94\xB5\xE5\xBD\xB1"
                                  "\xE5\x88\xB6\xE7\x89\x87\xE5\x8E\x82 ; \xE7\xBC\x96\xE5\x89\xA7, "
                                  "\xE8\x96\x9B\xE5\xAF\xBF\xE5\x85\x88\xEF\xBC\x9B\xE5\xAF\xBC\xE6\xBC\x94, "
                                  "\xE5\xB0\xB9\xE4\xB8\x80\xE9\x9D\x92."; // 車輪滾滾 … 长春电影制片厂 …
    EXPECT_EQ(lines[44], title_880);
    // The list's form: the same characters in GBK.
    EXPECT_EQ(mnemonic_lines(parsed.record, Charset::Gbk)[44], utf8_to_gbk(title_880));
}

} // namespace
} // namespace lorvane::marc
