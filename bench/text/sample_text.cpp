/*
 * Builds deterministic MARC-like GBK text. A fixed-seed Mersenne Twister feeds random digit
 * strings and random two-byte characters, which sample_marc_text splices into the same sequence of
 * ASCII-tagged fields in every record. It appends whole records until the requested size is
 * reached.
 */
#include "sample_text.h"

#include <random>
#include <string>

namespace lorvane::bench {
namespace {

// Characters of the first level of GB2312 (lead bytes B0 to D7, trail bytes A1 to FE): the
// common ones that titles and names are written with.
Text chinese(std::mt19937 &random, int characters)
{
    // Each character is one lead byte and one trail byte, so 4 characters give 8 bytes.
    std::uniform_int_distribution<int> lead(0xB0, 0xD7);
    std::uniform_int_distribution<int> trail(0xA1, 0xF9);
    Text out;
    for (int i = 0; i < characters; ++i) {
        out.push_back(static_cast<char>(lead(random)));
        out.push_back(static_cast<char>(trail(random)));
    }
    return out;
}

std::string digits(std::mt19937 &random, int count)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>('0' + digit(random)));
    return out;
}

} // namespace

Text sample_marc_text(std::size_t size)
{
    // The fixed seed makes every call draw the same record sequence. A smaller size therefore
    // yields a prefix of a larger one.
    std::mt19937 random(20241001);
    // Titles run 4 to 18 characters (8 to 36 bytes), and names 2 to 4 characters.
    std::uniform_int_distribution<int> title_length(4, 18);
    std::uniform_int_distribution<int> name_length(2, 4);
    // Field terminator and subfield delimiter bytes. The record terminator is appended after the
    // last field.
    const char field = '\x1E';
    const char sub = '\x1F';
    Text text;
    // The last record overshoots size, so room for more than size is reserved.
    text.reserve(size + 1024);
    // Checked before each record, so the text always ends at a record end and exceeds size by less
    // than one record. A size of 0 gives empty text.
    while (text.size() < size) {
        Text record = "01024nam0 2200277   450 " + std::string(1, field);
        record += "001" + digits(random, 12) + field;
        record += "010  " + std::string(1, sub) + "a978-7-" + digits(random, 4) + "-" + digits(random, 4) + "-" +
                  digits(random, 1) + sub + "dCNY" + digits(random, 2) + ".00" + field;
        record += "100  " + std::string(1, sub) + "a20241001d2024    em y0chiy0121    ea" + field;
        record += "101 0" + std::string(1, sub) + "achi" + field;
        record += "200 1" + std::string(1, sub) + "a" + chinese(random, title_length(random)) + sub + "f" +
                  chinese(random, name_length(random)) + "\xD6\xF8" + field; // 著
        record += "210  " + std::string(1, sub) + "a" + chinese(random, 2) + sub + "c" + chinese(random, 6) + sub +
                  "d2024" + field;
        record += "215  " + std::string(1, sub) + "a" + digits(random, 3) + "\xD2\xB3" + sub + "d26cm" + field; // 页
        record += "690  " + std::string(1, sub) + "aI247.5" + sub + "v5" + field;
        record += "701 0" + std::string(1, sub) + "a" + chinese(random, name_length(random)) + sub + "4\xD6\xF8" +
                  field + '\x1D';
        text += record;
    }
    return text;
}

} // namespace lorvane::bench
