/*
 * Generates the demo catalogues from the book number alone, so no record data is stored. demo_isbn
 * and demo_book map numbers to ISBNs and back, and demo_holds reads a bit mask chosen by the last
 * digit. demo_record derives every field of a record from digits and quotients of the number.
 * demo_data builds the ISBN lists of the first kDemoListedBooks books once. It uses the same
 * kHoldings mask as demo_holds, so the lists agree with what the catalogues serve.
 */
#include "service/demo_data.h"

#include "service/isbn.h"
#include "service/iso2709.h"
#include "text/gbk_literal.h"

namespace lorvane::service {

namespace {

// Catalogues (bit 0 = catalogue 1) holding a book, by the last digit of its number.
constexpr std::array<unsigned, 10> kHoldings = {
    0b1111, // 0: everywhere
    0b0011, // 1: catalogues 1 and 2
    0b0101, // 2: catalogues 1 and 3
    0b1001, // 3: catalogues 1 and 4
    0b0001, // 4: catalogue 1 only
    0b0001, // 5: catalogue 1 only
    0b0010, // 6: only the second
    0b0100, // 7: only the third
    0b1000, // 8: only the fourth
    0b0000, // 9: nowhere
};

// These tables hold GBK bytes. demo_record indexes each one by a different digit or quotient of
// the book number, so neighbouring books differ in several fields.
constexpr std::array<const char *, 10> kTitleHeads = {
    "中国"_gbk, "现代"_gbk, "古代"_gbk, "当代"_gbk, "世界"_gbk,
    "城市"_gbk, "乡村"_gbk, "西方"_gbk, "东方"_gbk, "海洋"_gbk,
};
constexpr std::array<const char *, 10> kSubjects = {
    "文学"_gbk, "历史"_gbk, "经济"_gbk, "哲学"_gbk, "建筑"_gbk,
    "数学"_gbk, "音乐"_gbk, "教育"_gbk, "法律"_gbk, "医学"_gbk,
};
constexpr std::array<const char *, 8> kTitleTails = {
    "概论"_gbk, "研究"_gbk, "导论"_gbk, "简史"_gbk, "教程"_gbk, "手册"_gbk, "论集"_gbk, "新编"_gbk,
};
constexpr std::array<const char *, 10> kSurnames = {
    "王"_gbk, "李"_gbk, "张"_gbk, "刘"_gbk, "陈"_gbk, "杨"_gbk, "赵"_gbk, "黄"_gbk, "周"_gbk, "吴"_gbk,
};
constexpr std::array<const char *, 10> kGivenNames = {
    "建国"_gbk, "晓梅"_gbk, "志强"_gbk, "丽华"_gbk, "文博"_gbk,
    "海燕"_gbk, "明远"_gbk, "静怡"_gbk, "国栋"_gbk, "雪松"_gbk,
};
struct Publisher {
    const char *place;
    const char *name;
};
constexpr std::array<Publisher, 6> kPublishers = {{
    {"北京"_gbk, "人民出版社"_gbk},     // 北京 人民出版社
    {"北京"_gbk, "科学出版社"_gbk},     // 北京 科学出版社
    {"北京"_gbk, "商务印书馆"_gbk},     // 北京 商务印书馆
    {"北京"_gbk, "中华书局"_gbk},       // 北京 中华书局
    {"北京"_gbk, "高等教育出版社"_gbk}, // 北京 高等教育出版社
    {"上海"_gbk, "上海古籍出版社"_gbk}, // 上海 上海古籍出版社
}};
constexpr const char *kAuthorRole = "著"_gbk;
constexpr const char *kPages = "页"_gbk;

// Cataloguing agencies named in 801 $b, one per catalogue.
constexpr std::array<const char *, kCatalogueCount> kAgencies = {"LVACQ", "CALIS", "NLC", "LVHIST"};

// Left-pads with zeros, so padded(42, 7) gives "0000042"; a number already wider than width is
// returned whole.
std::string padded(std::size_t value, std::size_t width)
{
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// "978-7-5xxx-xxxx-c" for even books, the bare 13 digits for odd ones: both forms occur in
// real records.
std::string isbn_as_written(std::size_t book)
{
    // Even books get hyphens at fixed offsets: book 42 has ISBN "9787500000426" and is written
    // "978-7-5000-0042-6".
    const std::string isbn = demo_isbn(book);
    if (book % 2 == 1)
        return isbn;
    return isbn.substr(0, 3) + "-" + isbn.substr(3, 1) + "-" + isbn.substr(4, 4) + "-" + isbn.substr(8, 4) + "-" +
           isbn.substr(12);
}

} // namespace

std::string demo_isbn(std::size_t book)
{
    // For book 42, "97875" + "0000042" gives "978750000042", whose check digit is 6. Numbers at or
    // above kDemoBookLimit wrap and share an ISBN with a lower book.
    std::string isbn = "97875" + padded(book % kDemoBookLimit, 7);
    isbn += isbn13_check_digit(isbn);
    return isbn;
}

std::vector<std::string> demo_isbns(std::size_t count, std::size_t first)
{
    std::vector<std::string> isbns;
    isbns.reserve(count);
    for (std::size_t book = first; book < first + count; ++book)
        isbns.push_back(demo_isbn(book));
    return isbns;
}

std::optional<std::size_t> demo_book(std::string_view isbn)
{
    // Inverse of demo_isbn for the bare 13-digit form only; hyphenated text or a wrong check digit
    // gives nullopt.
    if (isbn.size() != 13 || isbn.substr(0, 5) != "97875")
        return std::nullopt;
    std::size_t book = 0;
    for (char c : isbn.substr(5, 7)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        book = book * 10 + static_cast<std::size_t>(c - '0');
    }
    if (isbn[12] != isbn13_check_digit(isbn))
        return std::nullopt;
    return book;
}

bool demo_holds(int catalogue, std::size_t book)
{
    // Book 23 ends in 3, which selects mask 0b1001, so catalogues 1 and 4 hold it. Numbers at or
    // above the limit are held nowhere.
    if (catalogue < 1 || catalogue > kCatalogueCount || book >= kDemoBookLimit)
        return false;
    return (kHoldings[book % 10] >> (catalogue - 1)) & 1U;
}

Bytes demo_record(int catalogue, std::size_t book)
{
    // For book 42: a=2, b=4, c=0, year 1997, surname and given-name indexes 6 and 4, publisher 0,
    // price "CNY62.00", 162 pages and class "I224". Only 001 ("LV30000042" in catalogue 3) and 801
    // $b depend on the catalogue.
    const std::size_t a = book % 10;
    const std::size_t b = (book / 10) % 10;
    const std::size_t c = (book / 100) % 8;
    const std::size_t year = 1990 + book % 35;
    const Text title = std::string(kTitleHeads[b]) + kSubjects[a] + kTitleTails[c];
    const Text author = std::string(kSurnames[(book / 7) % 10]) + kGivenNames[(book / 3) % 10];
    const Publisher &publisher = kPublishers[book % kPublishers.size()];
    const std::string year_text = std::to_string(year);

    std::string general = "20241001d" + year_text + "    em y0chiy50      ea";
    // Keeps the 100 $a general data at exactly 36 characters.
    general.resize(36, ' ');

    // build() overwrites the record length and base address in this leader.
    iso2709::RecordBuilder record("00000nam0 2200000   450 ");
    record.add_control_field("001", "LV" + std::to_string(catalogue) + padded(book, 7));
    record.add_control_field("005", "20241001093000.0");
    record.add_data_field("010", "  ",
                          {{'a', isbn_as_written(book)}, {'d', "CNY" + std::to_string(20 + book % 80) + ".00"}});
    record.add_data_field("100", "  ", {{'a', general}});
    record.add_data_field("101", "0 ", {{'a', "chi"}});
    record.add_data_field("102", "  ", {{'a', "CN"}, {'b', "110000"}});
    record.add_data_field("200", "1 ", {{'a', title}, {'f', author + " " + kAuthorRole}});
    record.add_data_field("210", "  ", {{'a', publisher.place}, {'c', publisher.name}, {'d', year_text}});
    record.add_data_field("215", "  ", {{'a', std::to_string(120 + book % 400) + kPages}, {'d', "26cm"}});
    record.add_data_field("606", "0 ", {{'a', kSubjects[a]}});
    record.add_data_field("690", "  ", {{'a', "I" + std::to_string(200 + a * 10 + b)}, {'v', "5"}});
    record.add_data_field("701", " 0", {{'a', author}, {'4', kAuthorRole}});
    record.add_data_field("801", " 0",
                          {{'a', "CN"}, {'b', kAgencies[static_cast<std::size_t>(catalogue - 1)]}, {'c', "20241001"}});
    return record.build();
}

const DemoData &demo_data()
{
    // Built once on first use and never changed afterwards.
    static const DemoData data = [] {
        DemoData made;
        for (std::size_t book = 0; book < kDemoListedBooks; ++book) {
            const std::string isbn = demo_isbn(book);
            const unsigned holdings = kHoldings[book % 10];
            // Of the 200 listed books, 120 go to catalogue 1 and 60 to each of catalogues 2, 3 and
            // 4.
            for (int catalogue = 1; catalogue <= kCatalogueCount; ++catalogue)
                if (demo_holds(catalogue, book))
                    made.catalogue[static_cast<std::size_t>(catalogue - 1)].push_back(isbn);
            // Each book lands in exactly one of the five pattern lists. The only masks without bit
            // 0 are 0b0010, 0b0100, 0b1000 and 0, so in_none gets just the books ending in 9. That
            // puts 120 books in in_first and 20 in each other list.
            if (holdings & 1U)
                made.in_first.push_back(isbn);
            else if (holdings == 0b0010)
                made.only_in_second.push_back(isbn);
            else if (holdings == 0b0100)
                made.only_in_third.push_back(isbn);
            else if (holdings == 0b1000)
                made.only_in_fourth.push_back(isbn);
            else
                made.in_none.push_back(isbn);
        }
        return made;
    }();
    return data;
}

} // namespace lorvane::service
