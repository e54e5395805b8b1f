/*
 * Reads and edits INI-style profile text in memory, and wraps those edits in whole-file reads and
 * replacements. Every public function first splits the content into lines with CR removed. It then
 * finds a section by the first header that matches ignoring case: locate() for one key,
 * find_section() for a whole section. Edits copy the lines, splice new ones in and join them again
 * with CR LF after each, so untouched lines keep their text but every line ending becomes CR LF.
 * The file-level functions read the file, run the matching in-memory function and pass its result
 * to replace_file with owner-only access.
 */
#include "signin/profile_file.h"

#include "platform/files.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace lorvane::signin {
namespace {

// Only space and tab count as blanks; CR is already gone after split_lines, and other whitespace
// stays part of names and values.
bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits on LF and drops one trailing CR per line. A final newline adds no empty last line:
// "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty middle line, and empty content
// gives no lines. The views point into `content`, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view content)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> section_of(std::string_view line)
{
    line = trim_blanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    // Any trimmed line starting with '[' is a header. The name runs to the first ']' or, without
    // one, to the line's end, and is trimmed again: "[ Main ]x" and "[Main" both give "Main".
    const std::size_t close = line.find(']');
    std::string_view name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
    return trim_blanks(name);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c". A line starting with ';' or
// holding no '=' is no entry. Header lines are not rejected here, so the callers skip them before
// calling this.
std::optional<KeyLine> key_of(std::string_view line)
{
    line = trim_blanks(line);
    if (line.empty() || line.front() == ';') {
        return std::nullopt;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{trim_blanks(line.substr(0, equals)), trim_blanks(line.substr(equals + 1))};
}

std::string_view unquote(std::string_view value)
{
    // Strips one pair only when both ends hold the same quote: "'x'" gives x, while "\"x'" and a
    // lone quote stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Where a section starts and ends in the lines, and where its key is.
struct Location {
    std::optional<std::size_t> section; // index of the "[name]" line
    std::size_t last_content = 0;       // last non-blank line of the section (or its header)
    std::optional<std::size_t> key;     // index of the key's line
};

// Works in one pass. Headers before the match are skipped, the first match opens the section, and
// the next header of any name stops the scan, so a later section of the same name is never read.
// last_content stays at the header when the section has only blank lines. The first matching key
// wins.
Location locate(const std::vector<std::string_view> &lines, std::string_view section, std::string_view key)
{
    Location where;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = section_of(lines[i])) {
            if (inside) {
                break; // the first matching section is the one
            }
            if (equals_ignoring_case(*name, section)) {
                inside = true;
                where.section = i;
                where.last_content = i;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        if (!trim_blanks(lines[i]).empty()) {
            where.last_content = i;
        }
        if (!where.key) {
            if (const auto entry = key_of(lines[i]); entry && equals_ignoring_case(entry->key, key)) {
                where.key = i;
            }
        }
    }
    return where;
}

// The lines of the first section named `section`: its header, the line after its last line
// (the next header, or the end), and its last non-blank line.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;
    std::size_t last_content = 0;
};

// Unlike locate, this records `end`: the index of the next header, or lines.size() when the
// section is the last one.
std::optional<SectionSpan> find_section(const std::vector<std::string_view> &lines, std::string_view section)
{
    std::optional<SectionSpan> span;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = section_of(lines[i]);
        if (span) {
            if (name) {
                span->end = i;
                return span;
            }
            if (!trim_blanks(lines[i]).empty()) {
                span->last_content = i;
            }
        } else if (name && equals_ignoring_case(*name, section)) {
            span = SectionSpan{i, lines.size(), i};
        }
    }
    return span;
}

Text joined_lines(const std::vector<std::string> &lines)
{
    Text result;
    for (const std::string &line : lines) {
        result += line;
        result += "\r\n";
    }
    return result;
}

// A missing or unreadable file counts as empty content, so `change` builds the file from nothing;
// replace_file's result is returned.
bool replace_profile(const std::filesystem::path &file, const std::function<Text(std::string_view)> &change)
{
    const std::string content = platform::read_whole_file(file).value_or(std::string());
    return platform::replace_file(file, change(content), platform::FileAccess::OwnerOnly);
}

} // namespace

std::vector<Text> profile_section_names(std::string_view content)
{
    std::vector<Text> names;
    for (const std::string_view line : split_lines(content)) {
        const auto name = section_of(line);
        if (name && std::none_of(names.begin(), names.end(),
                                 [&](const Text &known) { return equals_ignoring_case(known, *name); })) {
            names.emplace_back(*name);
        }
    }
    return names;
}

std::vector<ProfileEntry> profile_section(std::string_view content, std::string_view section)
{
    const std::vector<std::string_view> lines = split_lines(content);
    std::vector<ProfileEntry> entries;
    // Only lines between the header and the next header are read. Comments and lines without '='
    // are skipped, and duplicate keys all appear.
    if (const std::optional<SectionSpan> span = find_section(lines, section)) {
        for (std::size_t i = span->header + 1; i < span->end; ++i) {
            if (const auto entry = key_of(lines[i])) {
                entries.push_back({Text(entry->key), Text(unquote(entry->value))});
            }
        }
    }
    return entries;
}

Text with_profile_section(std::string_view content, std::string_view section, std::string_view name,
                          std::span<const ProfileEntry> entries)
{
    const std::vector<std::string_view> lines = split_lines(content);
    // The header uses `name`, and entries are written as given, without trimming or quoting.
    std::vector<std::string> written{"[" + Text(name) + "]"};
    for (const ProfileEntry &entry : entries) {
        written.push_back(entry.key + "=" + entry.value);
    }
    std::vector<std::string> out(lines.begin(), lines.end());
    if (const std::optional<SectionSpan> span = find_section(lines, section)) {
        // The blank lines that set the next section apart stay.
        const auto first = out.begin() + static_cast<std::ptrdiff_t>(span->header);
        // Removes the header through the last non-blank line, comments inside it included, then
        // inserts at the header's place. For example, "[A]", "k=1", "", "[B]" with name N and
        // entry x=2 gives "[N]", "x=2", "", "[B]".
        out.erase(first, out.begin() + static_cast<std::ptrdiff_t>(span->last_content + 1));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(span->header), written.begin(), written.end());
    } else {
        out.insert(out.end(), written.begin(), written.end());
    }
    return joined_lines(out);
}

Text without_profile_section(std::string_view content, std::string_view section)
{
    const std::vector<std::string_view> lines = split_lines(content);
    std::vector<std::string> out(lines.begin(), lines.end());
    if (const std::optional<SectionSpan> span = find_section(lines, section)) {
        // Erases up to the next header, so the blank lines after the section go too.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(span->header),
                  out.begin() + static_cast<std::ptrdiff_t>(span->end));
    }
    return joined_lines(out);
}

Text profile_value(std::string_view content, std::string_view section, std::string_view key,
                   std::string_view default_value)
{
    const std::vector<std::string_view> lines = split_lines(content);
    const Location where = locate(lines, section, key);
    if (!where.key) {
        return Text(default_value);
    }
    return Text(unquote(key_of(lines[*where.key])->value));
}

Text with_profile_value(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const std::vector<std::string_view> lines = split_lines(content);
    const Location where = locate(lines, section, key);
    const Text entry = Text(key) + "=" + Text(value);

    std::vector<std::string> out(lines.begin(), lines.end());
    if (where.key) {
        // The whole line is rewritten with `key` as passed, so the file's spelling of the key and
        // any quotes around the old value are lost.
        out[*where.key] = entry;
    } else if (where.section) {
        // Goes after the last non-blank line, before the blank lines that lead to the next header:
        // "[A]", "k=1", "", "[B]" with x=2 gives "[A]", "k=1", "x=2", "", "[B]".
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(where.last_content + 1), entry);
    } else {
        // A new section is appended after the last line, with no blank line before it.
        out.push_back("[" + Text(section) + "]");
        out.push_back(entry);
    }
    return joined_lines(out);
}

Text read_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                         std::string_view default_value)
{
    const std::optional<std::string> content = platform::read_whole_file(file);
    if (!content) {
        return Text(default_value);
    }
    return profile_value(*content, section, key, default_value);
}

bool write_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                          std::string_view value)
{
    return replace_profile(file,
                           [&](std::string_view content) { return with_profile_value(content, section, key, value); });
}

std::vector<Text> read_profile_section_names(const std::filesystem::path &file)
{
    return profile_section_names(platform::read_whole_file(file).value_or(std::string()));
}

std::vector<ProfileEntry> read_profile_section(const std::filesystem::path &file, std::string_view section)
{
    return profile_section(platform::read_whole_file(file).value_or(std::string()), section);
}

bool write_profile_section(const std::filesystem::path &file, std::string_view section, std::string_view name,
                           std::span<const ProfileEntry> entries)
{
    return replace_profile(
        file, [&](std::string_view content) { return with_profile_section(content, section, name, entries); });
}

bool delete_profile_section(const std::filesystem::path &file, std::string_view section)
{
    const std::optional<std::string> content = platform::read_whole_file(file);
    // With nothing to remove, the file is not rewritten, so its content and permissions stay
    // untouched.
    if (!content || !find_section(split_lines(*content), section)) {
        return true; // nothing to delete; the file is left as it is
    }
    return platform::replace_file(file, without_profile_section(*content, section), platform::FileAccess::OwnerOnly);
}

} // namespace lorvane::signin
