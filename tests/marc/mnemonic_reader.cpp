/*
 * Turns the mnemonic text form back into ISO 2709 records for the tests. read_mnemonic splits the
 * text into CRLF-ended lines and passes each one to read_line. read_line uses a LineReader to turn
 * escapes, backslash blanks and, in GBK mode, two-byte characters into raw bytes. Lines collect
 * under the LDR line before them, and an empty line or the end of the text closes a record, which
 * record_of lays out with a directory. One malformed line or escape makes the whole result
 * nullopt.
 */
#include "mnemonic_reader.h"

#include <cstdio>
#include <cstdlib>

namespace lorvane::marc::hand {
namespace {

// The named escapes of the form; "{XX}" (two hex digits) is any byte.
struct Named {
    std::string_view name;
    char byte;
};
// These are tried before the "{XX}" form, so a '{' that starts one of these names never reaches
// the hex reading.
constexpr Named kNamed[] = {{"{dollar}", '$'}, {"{lcub}", '{'}, {"{bsol}", '\\'}};

class LineReader {
public:
    // When gbk is set, unit keeps a GBK lead byte together with the byte after it.
    LineReader(std::string_view line, bool gbk) : line_(line), gbk_(gbk) {}

    bool done() const { return at_ >= line_.size(); }
    // Callers check done() first, because peek reads line_ at at_ without a bounds check.
    char peek() const { return line_[at_]; }

    // One unit of text: an escape, a double-byte character or one byte. `blank` is what '\'
    // stands for where it means a blank. False when an escape is not one the form has.
    bool unit(std::string &out, bool backslash_is_blank)
    {
        const char c = line_[at_];
        if (c == '{') {
            for (const Named &named : kNamed)
                if (line_.substr(at_, named.name.size()) == named.name) {
                    out += named.byte;
                    at_ += named.name.size();
                    return true;
                }
            // Four characters with '}' last: "{1F}" gives byte 0x1F. strtol must stop right after
            // both digits, so "{1G}" is rejected because it stops after the '1'.
            if (line_.size() - at_ >= 4 && line_[at_ + 3] == '}') {
                const std::string hex(line_.substr(at_ + 1, 2));
                char *end = nullptr;
                const long value = std::strtol(hex.c_str(), &end, 16);
                if (end == hex.c_str() + 2) {
                    out += static_cast<char>(value);
                    at_ += 4;
                    return true;
                }
            }
            // A '{' that starts neither form fails the line, so a literal brace must be written
            // {lcub}.
            return false;
        }
        if (c == '\\' && backslash_is_blank) {
            out += ' ';
            ++at_;
            return true;
        }
        const auto byte = static_cast<unsigned char>(c);
        // A lead byte 0x81–0xFE takes the next byte with it, so a trail byte such as '\' or '{'
        // inside a GBK character is never read as syntax. On the line's last byte, the lead is
        // taken alone.
        const bool pair = gbk_ && byte >= 0x81 && byte <= 0xFE && at_ + 1 < line_.size();
        out += line_.substr(at_, pair ? 2 : 1);
        at_ += pair ? 2 : 1;
        return true;
    }

    // Units up to the end, or up to a '$' when `stop_at_dollar`.
    bool run(std::string &out, bool backslash_is_blank, bool stop_at_dollar)
    {
        // This leaves at_ on the '$', so the caller's skip("$") can consume it.
        while (!done() && !(stop_at_dollar && peek() == '$'))
            if (!unit(out, backslash_is_blank))
                return false;
        return true;
    }

    bool skip(std::string_view literal)
    {
        if (line_.substr(at_, literal.size()) != literal)
            return false;
        at_ += literal.size();
        return true;
    }

private:
    std::string_view line_;
    bool gbk_;
    std::size_t at_ = 0;
};

struct Line {
    std::string tag;
    std::string data; // the field's bytes without its terminator; for "LDR", the leader
};

std::optional<Line> read_line(std::string_view text, bool gbk)
{
    LineReader reader(text, gbk);
    Line line;
    if (!reader.skip("="))
        return std::nullopt;
    if (reader.skip("LDR  ")) {
        line.tag = "LDR";
        return reader.run(line.data, true, false) ? std::optional(line) : std::nullopt;
    }
    // The tag is read unit by unit, so an escape such as {bsol} counts as one tag character. The
    // loop stops once three or more bytes are collected.
    while (line.tag.size() < 3)
        if (reader.done() || !reader.unit(line.tag, false))
            return std::nullopt;
    // Two blanks separate the tag from the rest; without them the line is rejected.
    if (!reader.skip("  "))
        return std::nullopt;
    // A 00X tag is a control field. It has no indicators or subfields, and '\' stands for a blank
    // throughout its data.
    if (line.tag.size() == 3 && line.tag[0] == '0' && line.tag[1] == '0')
        return reader.run(line.data, true, false) ? std::optional(line) : std::nullopt;
    // Up to two indicator units, where '\' is a blank. A '$' ends them early, so a field can have
    // fewer than two.
    for (int i = 0; i < 2 && !reader.done() && reader.peek() != '$'; ++i)
        if (!reader.unit(line.data, true))
            return std::nullopt;
    // Text before the first subfield, then '$', code, value for each subfield.
    if (!reader.run(line.data, false, true))
        return std::nullopt;
    // Each '$' becomes the 0x1F delimiter, followed by one unit as the code and the value up to
    // the next '$'. In values a '\' stays a backslash.
    while (reader.skip("$")) {
        line.data += '\x1F';
        if (reader.done() || !reader.unit(line.data, false) || !reader.run(line.data, false, true))
            return std::nullopt;
    }
    return line;
}

// Unlike hand::build, this keeps the leader exactly as the LDR line wrote it, so the record length
// and base address are whatever that line says.
std::string record_of(const std::string &leader, const std::vector<Line> &fields)
{
    std::string directory;
    std::string data;
    for (const Line &field : fields) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "%04zu%05zu", field.data.size() + 1, data.size());
        directory += field.tag + entry;
        data += field.data + '\x1E';
    }
    return leader + directory + '\x1E' + data + '\x1D';
}

} // namespace

std::optional<std::vector<std::string>> read_mnemonic(std::string_view text, bool gbk)
{
    std::vector<std::string> records;
    std::optional<std::string> leader;
    std::vector<Line> fields;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        // Every line, including the last, must end in CRLF. Text that ends without one fails as a
        // whole.
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end + 2);
        // An empty line closes the current record. A second empty line in a row fails, because the
        // leader was already reset.
        if (raw.empty()) {
            if (!leader)
                return std::nullopt;
            records.push_back(record_of(*leader, fields));
            leader.reset();
            fields.clear();
            continue;
        }
        std::optional<Line> line = read_line(raw, gbk);
        // An LDR line is accepted only when no leader is pending, and a field line only when one
        // is. So each record starts with exactly one LDR line.
        if (!line || (line->tag == "LDR") == leader.has_value())
            return std::nullopt;
        if (line->tag == "LDR")
            leader = line->data;
        else
            fields.push_back(*line);
    }
    // The last record needs no empty line after it.
    if (leader)
        records.push_back(record_of(*leader, fields));
    return records;
}

} // namespace lorvane::marc::hand
