/*
 * Reads a workbook's styles part with a streaming XML handler and records, for each cell format in
 * cellXfs, whether its number format shows dates. Formats defined in numFmts are judged by their
 * code and take precedence over built-in ids. The resulting flags are indexed by a cell's style
 * number.
 */
#include "sheets/date_styles.h"

#include <charconv>
#include <unordered_map>

#include "sheets/date_cells.h"
#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"
#include "sheets/xml_stream.h"

namespace lorvane::sheets {
namespace {

// A missing or non-numeric numFmtId gives nullopt; from_chars reads only the leading digits, and
// text after them is not checked.
std::optional<std::uint32_t> format_id(XmlAttributes attributes)
{
    const std::optional<std::string_view> id = xml_attribute(attributes, "numFmtId");
    std::uint32_t value = 0;
    if (!id || std::from_chars(id->data(), id->data() + id->size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

class DateStylesHandler final : public XmlHandler {
public:
    explicit DateStylesHandler(DateStyles &styles) : styles_(styles) {}
    bool too_many = false;

    bool start(std::string_view local, XmlAttributes attributes) override
    {
        if (local == "cellXfs") {
            // Only xf elements inside cellXfs are the styles that cells refer to; end() clears
            // this flag again.
            in_cell_formats_ = true;
        } else if (local == "numFmt") {
            // A format defined here wins over a built-in one of the same number.
            if (const std::optional<std::uint32_t> id = format_id(attributes))
                defined_[*id] = is_date_format_code(xml_attribute(attributes, "formatCode").value_or(""));
        } else if (local == "xf" && in_cell_formats_) {
            const std::optional<std::uint32_t> id = format_id(attributes);
            bool date = false;
            if (id) {
                const auto found = defined_.find(*id);
                date = found != defined_.end() ? found->second : is_date_format_id(*id);
            }
            // An xf without a usable id still takes a slot, as false, so that later indexes stay
            // aligned with the cells' style numbers.
            styles_.dates_.push_back(date);
        }
        // Checked after every start tag, counting both the stored flags and the defined formats
        // against the limit. The flag stays set after parsing so that read can report the cause.
        too_many = styles_.dates_.size() + defined_.size() > limits::kMaxCellStyles;
        return !too_many;
    }
    bool end(std::string_view local) override
    {
        if (local == "cellXfs")
            in_cell_formats_ = false;
        return true;
    }
    bool text(std::string_view) override { return true; }

private:
    DateStyles &styles_;
    std::unordered_map<std::uint32_t, bool> defined_;
    bool in_cell_formats_ = false;
};

std::optional<DateStyles> DateStyles::read(const ZipArchive &archive, std::string_view name, ReadFailure &failure)
{
    DateStyles styles;
    // A workbook without one (or naming one it lacks) shows no dates, as Excel opens it.
    if (name.empty() || !archive.contains(name))
        return styles;
    DateStylesHandler handler(styles);
    // A parse failure is passed on as it is, before too_many is looked at.
    if (auto read = parse_xml_part(archive, name, limits::kMaxSmallPartBytes, handler)) {
        failure = std::move(*read);
        return std::nullopt;
    }
    if (handler.too_many) {
        failure = ReadFailure{Text(texts::kTooManyStyles)};
        return std::nullopt;
    }
    return styles;
}

} // namespace lorvane::sheets
