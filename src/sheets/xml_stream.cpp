/*
 * Drives expat over a part's bytes as the archive inflates them, passing each start tag, end tag
 * and text run to an XmlHandler through static callbacks that share one Context. The callbacks
 * strip prefixes with local_name, and a false from the handler aborts the parse through stop,
 * which records that the handler asked for it. A doctype declaration aborts it too, with its own
 * flag, so parse_xml_part can tell a requested stop from a refused or malformed part.
 */
#include "sheets/xml_stream.h"

#include <charconv>
#include <cstring>
#include <expat.h>
#include <memory>

#include "sheets/sheet_texts.h"

namespace lorvane::sheets {
namespace {

// Names come qualified as written ("x:c" or "c"): the parser runs without namespace processing
// (with it, and the search for the local part of each long name, a sheet read a tenth slower),
// and the prefix is dropped here. Every element and attribute the reader looks at is told apart
// by its local name alone.
std::string_view local_name(const char *name)
{
    // Only what follows the last colon counts: "x:c" gives "c", and a name without a colon comes
    // back whole.
    const std::string_view qualified(name);
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct Context {
    XML_Parser parser = nullptr;
    XmlHandler *handler = nullptr;
    bool stopped = false; // by the handler
    // Set when a declaration aborted the parse; parse_xml_part then reports the part damaged.
    bool doctype = false;
};

void stop(Context &context)
{
    context.stopped = true;
    // Not resumable: the running XML_Parse call then returns an error, which is why parse_xml_part
    // tests `stopped` before that error.
    XML_StopParser(context.parser, XML_FALSE);
}

void XMLCALL on_start(void *data, const XML_Char *name, const XML_Char **attributes)
{
    auto &context = *static_cast<Context *>(data);
    if (!context.handler->start(local_name(name), attributes))
        stop(context);
}

void XMLCALL on_end(void *data, const XML_Char *name)
{
    auto &context = *static_cast<Context *>(data);
    if (!context.handler->end(local_name(name)))
        stop(context);
}

void XMLCALL on_text(void *data, const XML_Char *text, int length)
{
    auto &context = *static_cast<Context *>(data);
    if (!context.handler->text(std::string_view(text, static_cast<std::size_t>(length))))
        stop(context);
}

void XMLCALL on_doctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    auto &context = *static_cast<Context *>(data);
    context.doctype = true;
    // Aborts before any internal subset could define entities; the flag, not the abort, is what
    // marks the part refused.
    XML_StopParser(context.parser, XML_FALSE);
}

// One to three bytes suffice, since codes come from four hex digits (at most 0xFFFF) with
// surrogates already turned away: 0x000D gives one byte, 0x00E9 gives two (C3 A9).
void append_utf8(std::string &out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::optional<std::string_view> xml_attribute(XmlAttributes attributes, std::string_view local)
{
    // Walks name/value pairs up to the null name; a prefix on the name is ignored, so "r:id"
    // matches `local` "id".
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
        // A namespace declaration ("xmlns:r") is no attribute of the element.
        if (std::strncmp(attributes[i], "xmlns", 5) == 0 && (attributes[i][5] == ':' || attributes[i][5] == '\0'))
            continue;
        if (local_name(attributes[i]) == local)
            return std::string_view(attributes[i + 1]);
    }
    return std::nullopt;
}

std::optional<ReadFailure> parse_xml_part(const ZipArchive &archive, std::string_view name, std::size_t max_bytes,
                                          XmlHandler &handler)
{
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser)
        return ReadFailure{Text(texts::kPartDamaged) + Text(name)};
    Context context{parser.get(), &handler};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
    const auto damaged = [&name] { return ReadFailure{Text(texts::kPartDamaged) + Text(name)}; };

    bool parse_failed = false;
    // Each inflated piece is a non-final chunk; a parse error ends the read by returning false,
    // which read_part treats as a stop.
    const std::optional<ReadFailure> read = archive.read_part(name, max_bytes, [&](std::string_view piece) {
        if (XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), XML_FALSE) != XML_STATUS_OK) {
            parse_failed = true;
            return false;
        }
        return true;
    });
    // Tested first: a handler's stop also makes XML_Parse fail and sets parse_failed, yet it
    // counts as success.
    if (context.stopped)
        return std::nullopt;
    // A doctype aborts the same way, so its flag comes before the plain parse error.
    if (context.doctype || parse_failed)
        return damaged();
    if (read)
        return read;
    // The final empty call makes expat check that the document is complete (an unclosed element
    // fails here); end handlers may still run and stop it.
    if (XML_Parse(parser.get(), nullptr, 0, XML_TRUE) != XML_STATUS_OK)
        return context.stopped ? std::nullopt : std::optional(damaged());
    return std::nullopt;
}

void append_unescaped(std::string &out, std::string_view text)
{
    std::size_t from = 0;
    for (;;) {
        // An escape takes seven characters, "_xHHHH_"; a match too near the end is copied as text.
        const std::size_t at = text.find("_x", from);
        if (at == std::string_view::npos || at + 7 > text.size()) {
            out.append(text.substr(from));
            return;
        }
        unsigned code = 0;
        const char *digits = text.data() + at + 2;
        const auto [end, error] = std::from_chars(digits, digits + 4, code, 16);
        // All four digits, of either case, must be consumed by from_chars, and an underscore must
        // close the escape.
        const bool hex = error == std::errc() && end == digits + 4 && text[at + 6] == '_';
        // Surrogates cannot stand alone in UTF-8; such an escape stays as written.
        if (!hex || (code >= 0xD800 && code <= 0xDFFF)) {
            // Only "_x" is passed over, so an escape beginning inside it ("_x_x000D_") is still
            // found.
            out.append(text.substr(from, at + 2 - from));
            from = at + 2;
            continue;
        }
        // "a_x000D_b" becomes "a", a carriage return, then "b", after all seven characters are
        // skipped.
        out.append(text.substr(from, at - from));
        append_utf8(out, code);
        from = at + 7;
    }
}

} // namespace lorvane::sheets
