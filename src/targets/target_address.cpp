/*
 * Parses a one-text target address and writes one back. The "z3950:" or "sru:" prefix sets the
 * protocol with its default port, syntax and database. The text after the first '/' becomes the
 * database or path, and read_host_port takes HOST[:PORT] from what is left before it. Parsing
 * starts from a default Target whose name is the address itself. Formatting always writes the port
 * explicitly.
 */
#include "targets/target_address.h"

#include <charconv>

namespace lorvane::targets {
namespace {

// A port from 1 to 65535, the whole text.
std::optional<int> port_number(std::string_view text)
{
    // from_chars must use up the whole text, so "21a" or an empty port fails; a negative or too
    // large number fails the range check.
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// HOST[:PORT] into the target; a host is not empty and has no spaces, '/' or '@'.
bool read_host_port(std::string_view text, Target &target)
{
    std::string_view host = text;
    // Only the last ':' separates a port, so "host:8080" gives port 8080, while "host:" fails
    // because its empty port does not parse.
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::optional<int> port = port_number(text.substr(colon + 1));
        if (!port)
            return false;
        target.port = *port;
        host = text.substr(0, colon);
    }
    // YAZ reads "name=value," pairs before a host as connection options: none may hide there.
    if (host.empty() || host.size() > 80 || host.find_first_of(" \t/@?#,=") != std::string_view::npos)
        return false;
    // The port may already be set by now, but a rejected host makes the caller drop the whole
    // target.
    target.host = std::string(host);
    return true;
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// A database name or path: no spaces or characters that end a path in a URL.
bool plain_database(std::string_view database)
{
    // An empty database passes.
    return database.find_first_of(" \t\r\n?#,") == std::string_view::npos;
}

} // namespace

std::optional<Target> parse_target_address(std::string_view address)
{
    Target target;
    target.name = Text(address);
    if (starts_with(address, "z3950:")) {
        // Six is the length of "z3950:".
        std::string_view rest = address.substr(6);
        target.protocol = Protocol::Z3950;
        // With no '/' or nothing after it, the database stays "Default", so "z3950:host:210/"
        // keeps "Default".
        target.port = kDefaultZ3950Port;
        // Only the first '/' splits, so later slashes stay in the database name.
        if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
            if (slash + 1 < rest.size())
                target.database = std::string(rest.substr(slash + 1));
            rest = rest.substr(0, slash);
        }
        if (!read_host_port(rest, target) || !plain_database(target.database))
            return std::nullopt;
        return target;
    }
    if (starts_with(address, "sru:")) {
        std::string_view url = address.substr(4);
        if (starts_with(url, "http://")) {
            url.remove_prefix(7);
        } else if (starts_with(url, "https://")) {
            url.remove_prefix(8);
            target.https = true;
        } else {
            return std::nullopt;
        }
        target.protocol = Protocol::Sru;
        target.syntax = RecordSyntax::Marcxml;
        // SRU always asks for MARCXML, and its default port is 443 or 80. Clearing the database
        // means an address with no path has an empty path rather than "Default".
        target.port = target.https ? 443 : 80;
        target.database.clear();
        if (const std::size_t slash = url.find('/'); slash != std::string_view::npos) {
            // Unlike the Z39.50 branch, an empty path after '/' stays empty.
            target.database = std::string(url.substr(slash + 1));
            url = url.substr(0, slash);
        }
        if (!read_host_port(url, target) || !plain_database(target.database))
            return std::nullopt;
        return target;
    }
    // Any other prefix is not an address.
    return std::nullopt;
}

std::string target_address(const Target &target)
{
    if (target.protocol == Protocol::Sru) {
        return std::string("sru:") + (target.https ? "https://" : "http://") + target.host + ':' +
               std::to_string(target.port) + '/' + target.database;
    }
    return "z3950:" + target.host + ':' + std::to_string(target.port) + '/' + target.database;
}

} // namespace lorvane::targets
