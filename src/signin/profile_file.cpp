#include "signin/profile_file.h"

#include "platform/files.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace lorvane::signin {
namespace {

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
    const std::size_t close = line.find(']');
    std::string_view name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
    return trim_blanks(name);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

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

} // namespace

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
        out[*where.key] = entry;
    } else if (where.section) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(where.last_content + 1), entry);
    } else {
        out.push_back("[" + Text(section) + "]");
        out.push_back(entry);
    }
    Text result;
    for (const std::string &line : out) {
        result += line;
        result += "\r\n";
    }
    return result;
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
    const std::string content = platform::read_whole_file(file).value_or(std::string());
    return platform::replace_file(file, with_profile_value(content, section, key, value),
                                  platform::FileAccess::OwnerOnly);
}

} // namespace lorvane::signin
