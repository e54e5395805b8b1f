#include "targets/record_landing.h"

#include <memory>

#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "platform/yaz_library.h"
#include "text/gbk_literal.h"

namespace lorvane::targets {
namespace {

struct MarcHandle {
    const platform::YazFunctions &yaz;
    yaz_marc_t marc = yaz.yaz_marc_create();
    WRBUF out = yaz.wrbuf_alloc();
    ~MarcHandle()
    {
        yaz.wrbuf_destroy(out);
        yaz.yaz_marc_destroy(marc);
    }
    explicit MarcHandle(const platform::YazFunctions &functions) : yaz(functions) {}
    MarcHandle(const MarcHandle &) = delete;
    MarcHandle &operator=(const MarcHandle &) = delete;

    // The record read into `marc` written as ISO 2709 in UTF-8, leader/09 'a'.
    std::optional<Text> write_utf8()
    {
        yaz.yaz_marc_modify_leader(marc, 9, "a");
        yaz.wrbuf_rewind(out);
        if (yaz.yaz_marc_write_iso2709(marc, out) != 0)
            return std::nullopt;
        return Text(wrbuf_buf(out), wrbuf_len(out));
    }
};

LandedRecord damaged(Text why)
{
    return {{}, "记录损坏："_gbk + why};
}

// The first element named "record" (MARCXML's, in any namespace), depth first.
const xmlNode *find_record(const platform::YazFunctions &yaz, const xmlNode *node)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (yaz.xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>("record")) == 0)
            return node;
        if (const xmlNode *inside = find_record(yaz, node->children))
            return inside;
    }
    return nullptr;
}

LandedRecord land_marcxml(const platform::YazFunctions &yaz, std::string_view xml)
{
    // No network and no entity expansion: the record is data, not a document that may fetch.
    const std::unique_ptr<xmlDoc, decltype(yaz.xmlFreeDoc)> document(
        yaz.xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        yaz.xmlFreeDoc);
    if (!document)
        return damaged("MARCXML");
    const xmlNode *record = find_record(yaz, yaz.xmlDocGetRootElement(document.get()));
    MarcHandle marc(yaz);
    if (record == nullptr || yaz.yaz_marc_read_xml(marc.marc, record) != 0)
        return damaged("MARCXML");
    std::optional<Text> written = marc.write_utf8();
    if (!written)
        return damaged("MARCXML");
    return {std::move(*written), {}};
}

} // namespace

LandedRecord land_record(const platform::YazFunctions &yaz, std::string_view raw, bool xml, RecordEncoding encoding)
{
    if (raw.empty())
        return damaged("空记录"_gbk);
    if (xml)
        return land_marcxml(yaz, raw);
    const marc::ParsedRecord parsed = marc::parse_record(raw);
    if (parsed.damaged())
        return damaged(parsed.error());
    // MARC-8 said by the target, or read so by the record layer (a MARC 21 record that declares
    // no UTF-8 and whose bytes are MARC-8's); a target said to send UTF-8 or GBK is taken at its
    // word.
    const bool marc8 = encoding == RecordEncoding::Marc8 ||
                       (encoding == RecordEncoding::Declared && parsed.record.charset == marc::Charset::Marc8);
    if (!marc8)
        return {Text(raw), {}};
    std::optional<Text> converted = marc::marc8_record_to_utf8(raw);
    if (!converted)
        return damaged("MARC-8");
    return {std::move(*converted), {}};
}

} // namespace lorvane::targets
