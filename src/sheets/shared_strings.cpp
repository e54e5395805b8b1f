/*
 * Reads a workbook's shared strings part through an XML event handler. The handler appends each
 * item's text to one buffer and records where each item starts. at() then slices a text out
 * between one start and the next. Limits on the item count and the total bytes stop a read part
 * way, through the handler's `failure`.
 */
#include "sheets/shared_strings.h"

#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"
#include "sheets/xml_stream.h"

namespace lorvane::sheets {

class SharedStringsHandler final : public XmlHandler {
public:
    explicit SharedStringsHandler(SharedStrings &table) : table_(table) {}
    std::optional<ReadFailure> failure;

    bool start(std::string_view local, XmlAttributes) override
    {
        if (local == "si") {
            if (table_.starts_.size() >= limits::kMaxSharedStrings) {
                failure = ReadFailure{Text(texts::kTooManyStrings)};
                return false;
            }
            // Each offset fits in 32 bits: the buffer is refused once it passes
            // kMaxSharedStringBytes (256 MiB).
            table_.starts_.push_back(static_cast<std::uint32_t>(table_.texts_.size()));
            in_item_ = true;
        } else if (local == "rPh") {
            // A depth count, so nested phonetic runs still hide their <t> texts.
            ++phonetic_depth_;
        } else if (local == "t" && in_item_ && phonetic_depth_ == 0) {
            in_text_ = true;
            piece_.clear();
        }
        return true;
    }
    bool end(std::string_view local) override
    {
        if (local == "si") {
            // An item with no text ends up as an empty text, since the next item starts at the
            // same offset.
            in_item_ = false;
        } else if (local == "rPh") {
            --phonetic_depth_;
        } else if (local == "t" && in_text_) {
            in_text_ = false;
            // Several <t> runs of one item are appended one after another, which joins rich-text
            // runs.
            append_unescaped(table_.texts_, piece_);
            if (table_.texts_.size() > limits::kMaxSharedStringBytes) {
                failure = ReadFailure{Text(texts::kTooManyStrings)};
                return false;
            }
        }
        return true;
    }
    bool text(std::string_view piece) override
    {
        if (in_text_) {
            // One text longer than the whole table may be is refused before it is gathered.
            if (piece_.size() + piece.size() > limits::kMaxSharedStringBytes) {
                failure = ReadFailure{Text(texts::kTooManyStrings)};
                return false;
            }
            piece_.append(piece);
        }
        return true;
    }

private:
    SharedStrings &table_;
    std::string piece_;
    bool in_item_ = false;
    bool in_text_ = false;
    int phonetic_depth_ = 0;
};

std::optional<SharedStrings> SharedStrings::read(const ZipArchive &archive, std::string_view name, ReadFailure &failure)
{
    SharedStrings table;
    // No part is read for an empty name.
    if (name.empty())
        return table;
    SharedStringsHandler handler(table);
    // The part's bytes bound the table: its texts cannot be longer than the XML that holds them,
    // so the part gets the table's limit plus room for the markup.
    if (auto read = parse_xml_part(archive, name, limits::kMaxSharedStringBytes * 2, handler)) {
        failure = std::move(*read);
        return std::nullopt;
    }
    // The handler's own refusal (too many strings) is checked after the parser's failure.
    if (handler.failure) {
        failure = std::move(*handler.failure);
        return std::nullopt;
    }
    // Releases the spare capacity left by growth, since the table is kept while cells read from
    // it.
    table.texts_.shrink_to_fit();
    table.starts_.shrink_to_fit();
    return table;
}

std::optional<std::string_view> SharedStrings::at(std::uint64_t index) const
{
    if (index >= starts_.size())
        return std::nullopt;
    const std::size_t start = starts_[index];
    // The last text runs to the buffer's end. With texts "abcde" and starts {0,2,2}, at(0) is
    // "ab", at(1) is "", and at(2) is "cde".
    const std::size_t stop = index + 1 < starts_.size() ? starts_[index + 1] : texts_.size();
    return std::string_view(texts_).substr(start, stop - start);
}

} // namespace lorvane::sheets
