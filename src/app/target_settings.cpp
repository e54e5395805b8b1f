/*
 * Converts targets and the chained run's order between marc.ini sections and in-memory values, and
 * checks a target typed into the window. Reading is lenient: target_from starts from a default
 * Target and overrides only the values that parse and fit, so a hand-edited file never makes a
 * read fail. check_target_form is strict and refuses the first bad field with a GBK message.
 * entries_of writes every key except the password. read_chain and write_chain join chain_item
 * strings with commas.
 */
#include "app/target_settings.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace lorvane::app {
namespace {

using targets::Protocol;
using targets::RecordSyntax;
using targets::Target;

// The keys of a target's section.
constexpr std::string_view kProtocolKey = "protocol";
constexpr std::string_view kHostKey = "host";
constexpr std::string_view kHttpsKey = "https";
constexpr std::string_view kPortKey = "port";
constexpr std::string_view kDatabaseKey = "database";
constexpr std::string_view kSyntaxKey = "syntax";
constexpr std::string_view kIsbnIndexKey = "isbn_index";
constexpr std::string_view kRecordEncodingKey = "record_encoding";
constexpr std::string_view kQueryEncodingKey = "query_encoding";
constexpr std::string_view kUserKey = "user";
constexpr std::string_view kTimeoutKey = "timeout";
constexpr std::string_view kConnectionsKey = "connections";
constexpr std::string_view kPauseKey = "pause_ms";

// The characters a name cannot hold: ']' ends the section's header, ',' parts the chained run's
// sources, '[' and the blanks around would not survive the file.
constexpr std::string_view kNameForbidden = "[],";

constexpr std::string_view kNoName = "请填写目标名称"_gbk;
constexpr std::string_view kBadName = "目标名称不能含有 [ ] , 和控制字符"_gbk;
constexpr std::string_view kDuplicateName = "已经有同名的目标："_gbk;
constexpr std::string_view kNoHost = "请填写主机地址（不能含空格）"_gbk;
constexpr std::string_view kBadPort = "端口必须是1到65535之间的数字"_gbk;
constexpr std::string_view kNoDatabase = "请填写Z39.50数据库名称"_gbk;
constexpr std::string_view kBadSyntax = "SRU只能取MARCXML记录，Z39.50只能取USMARC或UNIMARC记录"_gbk;
constexpr std::string_view kBadTimeout = "超时必须是1到3600之间的秒数"_gbk;
constexpr std::string_view kBadConnections = "连接数必须是1到50之间的数字"_gbk;
constexpr std::string_view kBadPause = "间隔必须是0到60000之间的毫秒数"_gbk;
constexpr std::string_view kBadQueryEncoding = "检索词编码只能是字母、数字和 - _ 组成的字符集名称"_gbk;

// Trims the text, then requires all of it to parse as a decimal int within [low, high]. from_chars
// stops at the first non-digit, so "80x" leaves end short and is refused. For 1..65535, "", "+80"
// (from_chars takes no plus sign), "70000" and an overflowing number are refused as well.
std::optional<int> number_in(std::string_view text, int low, int high)
{
    const Text trimmed = trim_spaces(text);
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// The cast to unsigned char keeps GBK bytes (0x80 and above) from reading as negative and failing
// the < 0x20 test. Only C0 controls, DEL and the kNameForbidden characters refuse a name.
bool usable_name(std::string_view name)
{
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || kNameForbidden.find(c) != std::string_view::npos;
    });
}

// Used on an already trimmed host, so it catches a space, tab or kIdeographicSpace inside the
// address.
bool has_blank(std::string_view text)
{
    return text.find_first_of(" \t") != std::string_view::npos ||
           text.find(kIdeographicSpace) != std::string_view::npos;
}

// An empty text passes because all_of over nothing is true, so an empty query encoding is
// accepted.
bool charset_name(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

Target target_from(std::string_view name, const std::vector<signin::ProfileEntry> &entries)
{
    Target target;
    target.name = Text(name);
    // Keys match ignoring case, and the first matching entry wins when a key is repeated.
    const auto value = [&](std::string_view key) -> std::optional<Text> {
        for (const signin::ProfileEntry &entry : entries)
            if (equals_ignoring_case(entry.key, key))
                return entry.value;
        return std::nullopt;
    };
    if (const auto text = value(kProtocolKey))
        target.protocol = targets::protocol_from_name(*text).value_or(target.protocol);
    // SRU forces MARCXML before the syntax key is read, so an SRU section with a Z39.50 syntax
    // still ends up with MARCXML.
    if (target.protocol == Protocol::Sru)
        target.syntax = RecordSyntax::Marcxml;
    target.host = value(kHostKey).value_or("");
    // https holds only over SRU and only for the exact value "1"; "true" or "yes" read as off.
    target.https = target.protocol == Protocol::Sru && value(kHttpsKey) == "1";
    if (const auto text = value(kPortKey))
        target.port = number_in(*text, 1, 65535).value_or(target.port);
    target.database = value(kDatabaseKey).value_or(target.database);
    if (const auto text = value(kSyntaxKey)) {
        const std::optional<RecordSyntax> syntax = targets::syntax_from_name(*text);
        // The stored syntax is taken only when it agrees with the protocol: MARCXML with SRU, any
        // other syntax with Z39.50. This is the same rule check_target_form enforces.
        if (syntax && (*syntax == RecordSyntax::Marcxml) == (target.protocol == Protocol::Sru))
            target.syntax = *syntax;
    }
    target.isbn_index = value(kIsbnIndexKey).value_or("");
    if (const auto text = value(kRecordEncodingKey))
        target.record_encoding = targets::encoding_from_name(*text).value_or(target.record_encoding);
    target.query_encoding = value(kQueryEncodingKey).value_or("");
    target.user = value(kUserKey).value_or("");
    if (const auto text = value(kTimeoutKey))
        target.timeout_seconds = number_in(*text, 1, kMaxTargetTimeoutSeconds).value_or(target.timeout_seconds);
    if (const auto text = value(kConnectionsKey))
        target.connections = number_in(*text, 1, kMaxTargetConnections).value_or(target.connections);
    if (const auto text = value(kPauseKey))
        target.pause = std::chrono::milliseconds(number_in(*text, 0, kMaxTargetPauseMilliseconds).value_or(0));
    return target;
}

std::vector<signin::ProfileEntry> entries_of(const Target &target)
{
    // The Declared record encoding is stored as "auto"; every other encoding is stored under
    // encoding_name.
    const std::string_view encoding = target.record_encoding == targets::RecordEncoding::Declared
                                          ? std::string_view("auto")
                                          : targets::encoding_name(target.record_encoding);
    // There is no password key, so a target's password never reaches the file.
    return {
        {Text(kProtocolKey), Text(targets::protocol_name(target.protocol))},
        {Text(kHostKey), target.host},
        {Text(kHttpsKey), target.https ? "1" : "0"},
        {Text(kPortKey), std::to_string(target.port)},
        {Text(kDatabaseKey), target.database},
        {Text(kSyntaxKey), Text(targets::syntax_name(target.syntax))},
        {Text(kIsbnIndexKey), target.isbn_index},
        {Text(kRecordEncodingKey), Text(encoding)},
        {Text(kQueryEncodingKey), target.query_encoding},
        {Text(kUserKey), target.user},
        {Text(kTimeoutKey), std::to_string(target.timeout_seconds)},
        {Text(kConnectionsKey), std::to_string(target.connections)},
        {Text(kPauseKey), std::to_string(target.pause.count())},
    };
}

CheckedTarget refused(std::string_view problem)
{
    return {std::nullopt, Text(problem)};
}

} // namespace

Text target_section(std::string_view name)
{
    return Text(kTargetSectionPrefix) + Text(name);
}

std::vector<Target> read_targets(const signin::SettingsFile &file)
{
    std::vector<Target> found;
    // Sections are matched by the prefix ignoring case, and the name is whatever follows it. A
    // section that is the prefix alone yields an empty name and is skipped.
    for (const Text &section : file.section_names()) {
        if (!starts_with_ignoring_case(section, kTargetSectionPrefix))
            continue;
        const std::string_view name = std::string_view(section).substr(kTargetSectionPrefix.size());
        if (!name.empty())
            found.push_back(target_from(name, file.read_section(section)));
    }
    return found;
}

bool write_target(const signin::SettingsFile &file, const Target &target, std::string_view old_name)
{
    const std::vector<signin::ProfileEntry> entries = entries_of(target);
    const Text section = target_section(target.name);
    // For a new target both section arguments are the new section. For a rename from A to B, the
    // section for A is named as the one to write over, and the section for B is the one written.
    return file.write_section(old_name.empty() ? section : target_section(old_name), section, entries);
}

bool erase_target(const signin::SettingsFile &file, std::string_view name)
{
    return file.erase_section(target_section(name));
}

// Fields are checked in form order and the function returns at the first failure, so the message
// box names one problem. Trimmed values are what get stored; the password alone is kept as typed.
CheckedTarget check_target_form(const TargetForm &form, const std::vector<Text> &others)
{
    Target target;
    target.name = trim_spaces(form.name);
    if (target.name.empty())
        return refused(kNoName);
    if (!usable_name(target.name))
        return refused(kBadName);
    // The trimmed name is compared ignoring case, so " Lib " typed in the form collides with an
    // existing "lib".
    for (const Text &other : others)
        if (equals_ignoring_case(other, target.name))
            return {std::nullopt, Text(kDuplicateName) + target.name};
    target.protocol = form.protocol;
    target.host = trim_spaces(form.host);
    if (target.host.empty() || has_blank(target.host))
        return refused(kNoHost);
    const std::optional<int> port = number_in(form.port, 1, 65535);
    if (!port)
        return refused(kBadPort);
    target.port = *port;
    // A ticked https box is dropped for Z39.50.
    target.https = form.protocol == Protocol::Sru && form.https;
    target.database = trim_spaces(form.database);
    // Only Z39.50 needs a database; over SRU it may stay empty.
    if (target.protocol == Protocol::Z3950 && target.database.empty())
        return refused(kNoDatabase);
    // The two tests must agree: SRU with MARCXML, or Z39.50 with any syntax but MARCXML.
    if ((form.syntax == RecordSyntax::Marcxml) != (form.protocol == Protocol::Sru))
        return refused(kBadSyntax);
    target.syntax = form.syntax;
    target.isbn_index = trim_spaces(form.isbn_index);
    target.record_encoding = form.record_encoding;
    target.query_encoding = trim_spaces(form.query_encoding);
    if (!charset_name(target.query_encoding))
        return refused(kBadQueryEncoding);
    target.user = trim_spaces(form.user);
    target.password = form.password;
    const std::optional<int> timeout = number_in(form.timeout, 1, kMaxTargetTimeoutSeconds);
    if (!timeout)
        return refused(kBadTimeout);
    target.timeout_seconds = *timeout;
    const std::optional<int> connections = number_in(form.connections, 1, kMaxTargetConnections);
    if (!connections)
        return refused(kBadConnections);
    target.connections = *connections;
    // Pause alone accepts zero, unlike the time-out and the connection count.
    const std::optional<int> pause = number_in(form.pause, 0, kMaxTargetPauseMilliseconds);
    if (!pause)
        return refused(kBadPause);
    target.pause = std::chrono::milliseconds(*pause);
    return {std::move(target), {}};
}

TargetForm form_of(const Target &target)
{
    TargetForm form;
    form.name = target.name;
    form.protocol = target.protocol;
    form.host = target.host;
    form.https = target.https;
    form.port = std::to_string(target.port);
    form.database = target.database;
    form.syntax = target.syntax;
    form.isbn_index = target.isbn_index;
    form.record_encoding = target.record_encoding;
    form.query_encoding = target.query_encoding;
    form.user = target.user;
    form.password = target.password;
    form.timeout = std::to_string(target.timeout_seconds);
    form.connections = std::to_string(target.connections);
    form.pause = std::to_string(target.pause.count());
    return form;
}

Text chain_item(const ChainSource &source)
{
    // A catalogue is written as its lx number and a target as its full section name, the two forms
    // read_chain tells apart.
    return source.catalogue ? std::to_string(lx_of(*source.catalogue)) : target_section(source.target);
}

// Each trimmed item is either a number from 1 to 4, mapped back through database_kind_from_lx, or
// the prefix followed by a non-empty name. Any other item is dropped.
std::vector<ChainSource> read_chain(const signin::SettingsFile &file)
{
    const Text text = file.read(kChainSection, kChainKey);
    std::vector<ChainSource> sources;
    std::string_view rest = text;
    while (!rest.empty()) {
        // With no comma left, comma becomes rest.size(), so the last item takes the rest and
        // remove_prefix empties it, ending the loop. For "1,,X" the items are "1", "" and "X", and
        // the empty one is dropped.
        const std::size_t comma = std::min(rest.find(','), rest.size());
        const Text item = trim_spaces(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        if (const std::optional<int> lx = number_in(item, 1, 4)) {
            sources.push_back({database_kind_from_lx(*lx), {}});
        } else if (starts_with_ignoring_case(item, kTargetSectionPrefix) && item.size() > kTargetSectionPrefix.size()) {
            sources.push_back({std::nullopt, item.substr(kTargetSectionPrefix.size())});
        }
    }
    // Only an empty value falls back to the four catalogues; a value whose items were all dropped
    // yields an empty list.
    if (text.empty()) {
        for (DatabaseKind catalogue : kAllCatalogues)
            sources.push_back({catalogue, {}});
    }
    return sources;
}

bool write_chain(const signin::SettingsFile &file, const std::vector<ChainSource> &sources)
{
    Text text;
    // Items are joined with bare commas. An empty list writes an empty value, which read_chain
    // reads back as the four catalogues.
    for (const ChainSource &source : sources)
        text += (text.empty() ? "" : ",") + chain_item(source);
    return file.write(kChainSection, kChainKey, text);
}

} // namespace lorvane::app
