#include "signin/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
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

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal ignoring the case of ASCII letters; a double-byte GBK character compares exactly.
bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size()) {
        const std::size_t length = gbk_char_length(a, i);
        if (length == 2 || gbk_char_length(b, i) == 2) {
            if (a.compare(i, 2, b, i, 2) != 0) {
                return false;
            }
        } else if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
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
            if (same_name(*name, section)) {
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
            if (const auto entry = key_of(lines[i]); entry && same_name(entry->key, key)) {
                where.key = i;
            }
        }
    }
    return where;
}

std::optional<std::string> read_whole_file(const std::filesystem::path &file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes through a temporary file in the same folder, owner-only, then renames it over the
// old file.
bool replace_file(const std::filesystem::path &file, std::string_view content)
{
    std::filesystem::path temporary = file;
    temporary += ".tmp-XXXXXX";
    std::string pattern = temporary.string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::size_t written = 0;
    bool ok = true;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(pattern.c_str(), file.c_str()) == 0) {
        return true;
    }
    ::unlink(pattern.c_str());
    return false;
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
    const std::optional<std::string> content = read_whole_file(file);
    if (!content) {
        return Text(default_value);
    }
    return profile_value(*content, section, key, default_value);
}

bool write_profile_string(const std::filesystem::path &file, std::string_view section, std::string_view key,
                          std::string_view value)
{
    const std::string content = read_whole_file(file).value_or(std::string());
    return replace_file(file, with_profile_value(content, section, key, value));
}

} // namespace lorvane::signin
