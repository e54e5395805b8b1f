// YAZ and libxml2 through their table: every function there, on Linux loaded only at the first
// use, and no table when a library cannot be loaded or is not the one asked for.
#include "platform/yaz_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace lorvane::platform {
namespace {

#ifndef _WIN32
bool is_mapped(const char *name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}
#endif

TEST(YazLibrary, IsLoadedAtItsFirstUseWithEveryFunction)
{
#ifndef _WIN32
    // A program that asks no target and reads no MARC-8 never loads them.
    EXPECT_FALSE(is_mapped("/libyaz.so"));
    EXPECT_FALSE(is_mapped("/libxml2.so"));
#endif
    const YazFunctions *table = yaz();
    ASSERT_NE(table, nullptr);
#ifndef _WIN32
    EXPECT_TRUE(is_mapped("/libyaz.so"));
    EXPECT_TRUE(is_mapped("/libxml2.so"));
#endif
#define LORVANE_YAZ_CHECK(name) EXPECT_NE(table->name, nullptr) << #name;
    LORVANE_YAZ_FUNCTIONS(LORVANE_YAZ_CHECK)
    LORVANE_XML_FUNCTIONS(LORVANE_YAZ_CHECK)
#undef LORVANE_YAZ_CHECK
    EXPECT_EQ(yaz(), table); // loaded once

    // MARC-8's acute (ANSEL 0xE2) before its letter comes out after it, as Unicode writes it.
    table->yaz_init_globals();
    const yaz_iconv_t converter = table->yaz_iconv_open("UTF-8", "MARC8");
    ASSERT_NE(converter, nullptr);
    char marc8[] = "caf\xE2"
                   "e";
    char *in = marc8;
    std::size_t in_left = sizeof marc8 - 1;
    char utf8[16] = {};
    char *out = utf8;
    std::size_t out_left = sizeof utf8;
    EXPECT_NE(table->yaz_iconv(converter, &in, &in_left, &out, &out_left), static_cast<std::size_t>(-1));
    table->yaz_iconv(converter, nullptr, nullptr, &out, &out_left);
    table->yaz_iconv_close(converter);
    EXPECT_EQ(std::string(utf8, out), "cafe\xCC\x81");

    // libxml2's functions and YAZ's read the same documents.
    table->xmlInitParser();
    const std::string xml = "<collection><record><leader>00000nam a2200000 a 4500</leader></record></collection>";
    const std::unique_ptr<xmlDoc, decltype(table->xmlFreeDoc)> document(
        table->xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET),
        table->xmlFreeDoc);
    ASSERT_NE(document, nullptr);
    const xmlNode *record = table->xmlDocGetRootElement(document.get())->children;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(table->xmlStrcmp(record->name, reinterpret_cast<const xmlChar *>("record")), 0);
    const yaz_marc_t marc = table->yaz_marc_create();
    EXPECT_EQ(table->yaz_marc_read_xml(marc, record), 0);
    const WRBUF written = table->wrbuf_alloc();
    EXPECT_EQ(table->yaz_marc_write_iso2709(marc, written), 0);
    EXPECT_EQ(std::string(wrbuf_buf(written), 5), "00026"); // the leader and the directory's end
    table->wrbuf_destroy(written);
    table->yaz_marc_destroy(marc);
}

#ifndef _WIN32
// The build that links YAZ (Windows) takes no names.
TEST(YazLibrary, NoTableWithoutBothLibraries)
{
    const struct {
        const char *yaz;
        const char *xml;
        bool loaded;
    } cases[] = {
        {kYazLibrary, kXmlLibrary, true},
        {"libyaz.so.0-not-installed", kXmlLibrary, false},
        {kYazLibrary, "libxml2.so.0-not-installed", false},
        {"libz.so.1", kXmlLibrary, false}, // there, but without YAZ's functions
        {kYazLibrary, "libz.so.1", false}, // there, but without libxml2's
    };
    for (const auto &c : cases) {
        const std::optional<YazFunctions> table = load_yaz(c.yaz, c.xml);
        EXPECT_EQ(table.has_value(), c.loaded) << c.yaz << ' ' << c.xml;
    }
}
#endif

} // namespace
} // namespace lorvane::platform
