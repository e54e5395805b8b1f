/*
 * Finds where a workbook's parts lie in its zip container. read_xlsx_structure takes the workbook
 * part from the package relationships and reads its sheet list and date system. It then maps the
 * workbook's relationships to the worksheet, shared-string and style parts, resolving each path
 * with resolve_part against the part that names it. Relationship parts and the workbook part are
 * read under the small-part bound, and both handlers stop the parse at a count tied to
 * kMaxEntries.
 */
#include "sheets/xlsx_structure.h"

#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"
#include "sheets/xml_stream.h"

namespace lorvane::sheets {
namespace {

// One relationship entry; missing attributes are kept as empty strings.
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

bool ends_with_type(std::string_view type, std::string_view kind)
{
    // The type must end in "/" followed by kind: ".../relationships/worksheet" matches
    // "worksheet", but a bare "worksheet" does not.
    return type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/';
}

class RelationshipsHandler final : public XmlHandler {
public:
    std::vector<Relationship> found;
    bool start(std::string_view local, XmlAttributes attributes) override
    {
        if (local != "Relationship")
            return true;
        // External targets (links to other files) are no parts of this container.
        if (const auto mode = xml_attribute(attributes, "TargetMode"); mode && *mode == "External")
            return true;
        Relationship relationship;
        relationship.id = xml_attribute(attributes, "Id").value_or("");
        relationship.type = xml_attribute(attributes, "Type").value_or("");
        relationship.target = xml_attribute(attributes, "Target").value_or("");
        found.push_back(std::move(relationship));
        // Returning false stops the parse once twice kMaxEntries relationships are held.
        return found.size() < limits::kMaxEntries * 2;
    }
    bool end(std::string_view) override { return true; }
    bool text(std::string_view) override { return true; }
};

class WorkbookHandler final : public XmlHandler {
public:
    struct Sheet {
        std::string name;
        std::string relationship;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;
    bool start(std::string_view local, XmlAttributes attributes) override
    {
        if (local == "workbookPr") {
            const auto value = xml_attribute(attributes, "date1904");
            // Only "1" or "true" choose the 1904 system, and a later workbookPr overrides an
            // earlier one.
            date1904 = value && (*value == "1" || *value == "true");
        } else if (local == "sheet") {
            // The sheet is kept with its relationship id, to be matched later against the
            // workbook's relationships.
            sheets.push_back({std::string(xml_attribute(attributes, "name").value_or("")),
                              std::string(xml_attribute(attributes, "id").value_or(""))});
        }
        // The parse stops once kMaxEntries sheets are held.
        return sheets.size() < limits::kMaxEntries;
    }
    bool end(std::string_view) override { return true; }
    bool text(std::string_view) override { return true; }
};

// The relationships part of `source` ("xl/workbook.xml" → "xl/_rels/workbook.xml.rels").
std::string relationships_part(std::string_view source)
{
    // Without a slash the part lies at the root: "workbook.xml" gives "_rels/workbook.xml.rels".
    const std::size_t slash = source.rfind('/');
    if (slash == std::string_view::npos)
        return "_rels/" + std::string(source) + ".rels";
    return std::string(source.substr(0, slash)) + "/_rels/" + std::string(source.substr(slash + 1)) + ".rels";
}

std::optional<std::vector<Relationship>> read_relationships(const ZipArchive &archive, const std::string &part,
                                                            ReadFailure &failure)
{
    RelationshipsHandler handler;
    if (auto read = parse_xml_part(archive, part, limits::kMaxSmallPartBytes, handler)) {
        failure = std::move(*read);
        return std::nullopt;
    }
    return std::move(handler.found);
}

} // namespace

// Resolves target against the folder of source, or from the root when target starts with '/'.
// Empty and "." steps are skipped, and ".." drops one folder. Stepping above the root gives an
// empty path, which the callers here check for the workbook and worksheet parts. From
// "xl/workbook.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
// "../docProps/app.xml" gives "docProps/app.xml", and "../../x" gives "".
std::string resolve_part(std::string_view source, std::string_view target)
{
    std::vector<std::string_view> steps;
    std::string_view rest = target;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    } else {
        // The folder is source up to its last slash; a source without a slash, such as the
        // package's "", starts from the root.
        std::string_view folder = source.substr(0, source.rfind('/') == std::string_view::npos ? 0 : source.rfind('/'));
        while (!folder.empty()) {
            const std::size_t slash = folder.find('/');
            steps.push_back(folder.substr(0, slash));
            folder = slash == std::string_view::npos ? std::string_view() : folder.substr(slash + 1);
        }
    }
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view step = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            if (steps.empty())
                return {};
            steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    std::string part;
    for (const std::string_view step : steps) {
        if (!part.empty())
            part += '/';
        part += step;
    }
    return part;
}

std::optional<XlsxStructure> read_xlsx_structure(const ZipArchive &archive, ReadFailure &failure)
{
    // The package relationships name the workbook part; a container without them is no
    // workbook (a zip file given by mistake), unless it has the part at its usual place.
    std::string workbook = "xl/workbook.xml";
    if (archive.contains("_rels/.rels")) {
        const auto package = read_relationships(archive, "_rels/.rels", failure);
        if (!package)
            return std::nullopt;
        // When several relationships have the officeDocument type, the last one wins.
        for (const Relationship &relationship : *package) {
            if (ends_with_type(relationship.type, "officeDocument"))
                workbook = resolve_part("", relationship.target);
        }
    }
    // An empty path here means the target climbed above the root.
    if (workbook.empty() || !archive.contains(workbook)) {
        failure = ReadFailure{Text(texts::kNotWorkbook)};
        return std::nullopt;
    }
    WorkbookHandler sheets;
    if (auto read = parse_xml_part(archive, workbook, limits::kMaxSmallPartBytes, sheets)) {
        failure = std::move(*read);
        return std::nullopt;
    }
    // The workbook's relationships lie beside it, for example at "xl/_rels/workbook.xml.rels".
    const auto relationships = read_relationships(archive, relationships_part(workbook), failure);
    if (!relationships)
        return std::nullopt;

    XlsxStructure structure;
    // Parts that no relationship names stay empty in structure; when several name the same kind,
    // the last one wins.
    for (const Relationship &relationship : *relationships) {
        if (ends_with_type(relationship.type, "sharedStrings"))
            structure.shared_strings = resolve_part(workbook, relationship.target);
        else if (ends_with_type(relationship.type, "styles"))
            structure.styles = resolve_part(workbook, relationship.target);
    }
    structure.date_system = sheets.date1904 ? DateSystem::From1904 : DateSystem::From1900;
    // Sheets keep the workbook's order. A sheet whose id matches no worksheet relationship, or
    // whose part resolves to nothing, is left out.
    for (WorkbookHandler::Sheet &sheet : sheets.sheets) {
        for (const Relationship &relationship : *relationships) {
            // Chart sheets and dialog sheets hold no cells.
            if (relationship.id == sheet.relationship && ends_with_type(relationship.type, "worksheet")) {
                const std::string part = resolve_part(workbook, relationship.target);
                if (!part.empty())
                    structure.sheets.push_back({std::move(sheet.name), part});
                break;
            }
        }
    }
    // A workbook whose sheets were all left out above is refused here as having none.
    if (structure.sheets.empty()) {
        failure = ReadFailure{Text(texts::kNoSheets)};
        return std::nullopt;
    }
    return structure;
}

} // namespace lorvane::sheets
