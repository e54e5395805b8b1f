#pragma once
// A part of a workbook parsed as it inflates (expat), never held whole: the handler sees each
// element's local name (namespace prefixes differ between programs that write workbooks).
#include <cstddef>
#include <optional>
#include <string_view>

#include "sheets/sheet_types.h"
#include "sheets/zip_archive.h"

namespace lorvane::sheets {

// Attributes as expat hands them: name, value, name, value, …, null. A name is as written,
// with its prefix if it has one ("r:id").
using XmlAttributes = const char **;

// The value of the attribute whose local name is `local` (any namespace); nullopt when absent.
std::optional<std::string_view> xml_attribute(XmlAttributes attributes, std::string_view local);

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // Each returns false to stop the parse (the handler keeps its own reason, if any).
    virtual bool start(std::string_view local, XmlAttributes attributes) = 0;
    virtual bool end(std::string_view local) = 0;
    virtual bool text(std::string_view piece) = 0;
};

// Parses part `name` of `archive` into `handler`. A document type declaration is refused (no
// entities, so no expansion bombs); malformed XML is a damaged part. A stop by the handler is no
// failure.
std::optional<ReadFailure> parse_xml_part(const ZipArchive &archive, std::string_view name, std::size_t max_bytes,
                                          XmlHandler &handler);

// `text` with Excel's escapes of characters XML cannot hold ("_x000D_") written as the
// characters; "_x005F_" stands for the underscore itself.
void append_unescaped(std::string &out, std::string_view text);

} // namespace lorvane::sheets
