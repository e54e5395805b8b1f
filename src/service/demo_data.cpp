#include "service/demo_data.h"

#include "service/isbn.h"
#include "service/iso2709.h"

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

constexpr std::array<const char *, 10> kTitleHeads = {
    "\xD6\xD0\xB9\xFA", // 中国
    "\xCF\xD6\xB4\xFA", // 现代
    "\xB9\xC5\xB4\xFA", // 古代
    "\xB5\xB1\xB4\xFA", // 当代
    "\xCA\xC0\xBD\xE7", // 世界
    "\xB3\xC7\xCA\xD0", // 城市
    "\xCF\xE7\xB4\xE5", // 乡村
    "\xCE\xF7\xB7\xBD", // 西方
    "\xB6\xAB\xB7\xBD", // 东方
    "\xBA\xA3\xD1\xF3", // 海洋
};
constexpr std::array<const char *, 10> kSubjects = {
    "\xCE\xC4\xD1\xA7", // 文学
    "\xC0\xFA\xCA\xB7", // 历史
    "\xBE\xAD\xBC\xC3", // 经济
    "\xD5\xDC\xD1\xA7", // 哲学
    "\xBD\xA8\xD6\xFE", // 建筑
    "\xCA\xFD\xD1\xA7", // 数学
    "\xD2\xF4\xC0\xD6", // 音乐
    "\xBD\xCC\xD3\xFD", // 教育
    "\xB7\xA8\xC2\xC9", // 法律
    "\xD2\xBD\xD1\xA7", // 医学
};
constexpr std::array<const char *, 8> kTitleTails = {
    "\xB8\xC5\xC2\xDB", // 概论
    "\xD1\xD0\xBE\xBF", // 研究
    "\xB5\xBC\xC2\xDB", // 导论
    "\xBC\xF2\xCA\xB7", // 简史
    "\xBD\xCC\xB3\xCC", // 教程
    "\xCA\xD6\xB2\xE1", // 手册
    "\xC2\xDB\xBC\xAF", // 论集
    "\xD0\xC2\xB1\xE0", // 新编
};
constexpr std::array<const char *, 10> kSurnames = {
    "\xCD\xF5", // 王
    "\xC0\xEE", // 李
    "\xD5\xC5", // 张
    "\xC1\xF5", // 刘
    "\xB3\xC2", // 陈
    "\xD1\xEE", // 杨
    "\xD5\xD4", // 赵
    "\xBB\xC6", // 黄
    "\xD6\xDC", // 周
    "\xCE\xE2", // 吴
};
constexpr std::array<const char *, 10> kGivenNames = {
    "\xBD\xA8\xB9\xFA", // 建国
    "\xCF\xFE\xC3\xB7", // 晓梅
    "\xD6\xBE\xC7\xBF", // 志强
    "\xC0\xF6\xBB\xAA", // 丽华
    "\xCE\xC4\xB2\xA9", // 文博
    "\xBA\xA3\xD1\xE0", // 海燕
    "\xC3\xF7\xD4\xB6", // 明远
    "\xBE\xB2\xE2\xF9", // 静怡
    "\xB9\xFA\xB6\xB0", // 国栋
    "\xD1\xA9\xCB\xC9", // 雪松
};
struct Publisher {
    const char *place;
    const char *name;
};
constexpr std::array<Publisher, 6> kPublishers = {{
    {"\xB1\xB1\xBE\xA9", "\xC8\xCB\xC3\xF1\xB3\xF6\xB0\xE6\xC9\xE7"},                 // 北京 人民出版社
    {"\xB1\xB1\xBE\xA9", "\xBF\xC6\xD1\xA7\xB3\xF6\xB0\xE6\xC9\xE7"},                 // 北京 科学出版社
    {"\xB1\xB1\xBE\xA9", "\xC9\xCC\xCE\xF1\xD3\xA1\xCA\xE9\xB9\xDD"},                 // 北京 商务印书馆
    {"\xB1\xB1\xBE\xA9", "\xD6\xD0\xBB\xAA\xCA\xE9\xBE\xD6"},                         // 北京 中华书局
    {"\xB1\xB1\xBE\xA9", "\xB8\xDF\xB5\xC8\xBD\xCC\xD3\xFD\xB3\xF6\xB0\xE6\xC9\xE7"}, // 北京 高等教育出版社
    {"\xC9\xCF\xBA\xA3", "\xC9\xCF\xBA\xA3\xB9\xC5\xBC\xAE\xB3\xF6\xB0\xE6\xC9\xE7"}, // 上海 上海古籍出版社
}};
constexpr const char *kAuthorRole = "\xD6\xF8"; // 著
constexpr const char *kPages = "\xD2\xB3";      // 页

// Cataloguing agencies named in 801 $b, one per catalogue.
constexpr std::array<const char *, kCatalogueCount> kAgencies = {"LVACQ", "CALIS", "NLC", "LVHIST"};

std::string padded(std::size_t value, std::size_t width)
{
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// "978-7-5xxx-xxxx-c" for even books, the bare 13 digits for odd ones: both forms occur in
// real records.
std::string isbn_as_written(std::size_t book)
{
    const std::string isbn = demo_isbn(book);
    if (book % 2 == 1)
        return isbn;
    return isbn.substr(0, 3) + "-" + isbn.substr(3, 1) + "-" + isbn.substr(4, 4) + "-" + isbn.substr(8, 4) + "-" +
           isbn.substr(12);
}

} // namespace

std::string demo_isbn(std::size_t book)
{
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
    if (catalogue < 1 || catalogue > kCatalogueCount || book >= kDemoBookLimit)
        return false;
    return (kHoldings[book % 10] >> (catalogue - 1)) & 1U;
}

Bytes demo_record(int catalogue, std::size_t book)
{
    const std::size_t a = book % 10;
    const std::size_t b = (book / 10) % 10;
    const std::size_t c = (book / 100) % 8;
    const std::size_t year = 1990 + book % 35;
    const Text title = std::string(kTitleHeads[b]) + kSubjects[a] + kTitleTails[c];
    const Text author = std::string(kSurnames[(book / 7) % 10]) + kGivenNames[(book / 3) % 10];
    const Publisher &publisher = kPublishers[book % kPublishers.size()];
    const std::string year_text = std::to_string(year);

    std::string general = "20241001d" + year_text + "    em y0chiy50      ea";
    general.resize(36, ' ');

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
            for (int catalogue = 1; catalogue <= kCatalogueCount; ++catalogue)
                if (demo_holds(catalogue, book))
                    made.catalogue[static_cast<std::size_t>(catalogue - 1)].push_back(isbn);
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
