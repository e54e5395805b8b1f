#include "targets/record_landing.h"

#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>

#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "text/gbk_literal.h"

namespace lorvane::targets {
namespace {

struct MarcHandle {
    yaz_marc_t marc = yaz_marc_create();
    WRBUF out = wrbuf_alloc();
    ~MarcHandle()
    {
        wrbuf_destroy(out);
        yaz_marc_destroy(marc);
    }
    MarcHandle() = default;
    MarcHandle(const MarcHandle &) = delete;
    MarcHandle &operator=(const MarcHandle &) = delete;

    // The record read into `marc` written as ISO 2709 in UTF-8, leader/09 'a'.
    std::optional<Text> write_utf8()
    {
        yaz_marc_modify_leader(marc, 9, "a");
        wrbuf_rewind(out);
        if (yaz_marc_write_iso2709(marc, out) != 0)
            return std::nullopt;
        return Text(wrbuf_buf(out), wrbuf_len(out));
    }
};

LandedRecord damaged(Text why)
{
    return {{}, "记录损坏："_gbk + why};
}

// The first element named "record" (MARCXML's, in any namespace), depth first.
const xmlNode *find_record(const xmlNode *node)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>("record")) == 0)
            return node;
        if (const xmlNode *inside = find_record(node->children))
            return inside;
    }
    return nullptr;
}

LandedRecord land_marcxml(std::string_view xml)
{
    // No network and no entity expansion: the record is data, not a document that may fetch.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (!document)
        return damaged("MARCXML");
    const xmlNode *record = find_record(xmlDocGetRootElement(document.get()));
    MarcHandle marc;
    if (record == nullptr || yaz_marc_read_xml(marc.marc, record) != 0)
        return damaged("MARCXML");
    std::optional<Text> written = marc.write_utf8();
    if (!written)
        return damaged("MARCXML");
    return {std::move(*written), {}};
}

} // namespace

LandedRecord land_record(std::string_view raw, bool xml, RecordEncoding encoding)
{
    if (raw.empty())
        return damaged("空记录"_gbk);
    if (xml)
        return land_marcxml(raw);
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
