#pragma once
// A target: a library catalogue that answers Z39.50 or SRU, asked for ISBNs as a source beside
// the service's four catalogues.
#include <chrono>
#include <optional>
#include <string>

#include "text/text.h"

namespace lorvane::targets {

enum class Protocol { Z3950, Sru };

// What a target is asked to send: MARC over Z39.50, MARCXML over SRU.
enum class RecordSyntax { Usmarc, Unimarc, Marcxml };

// The character set of the target's records: read from each record as the record layer reads
// it (Declared), or said by the user.
enum class RecordEncoding { Declared, Utf8, Marc8, Gbk };

inline constexpr int kDefaultZ3950Port = 210;
inline constexpr std::string_view kDefaultUseAttribute = "7"; // Bib-1: ISBN
inline constexpr std::string_view kDefaultCqlIndex = "bath.isbn";

struct Target {
    Text name; // GBK, as the window shows it
    Protocol protocol = Protocol::Z3950;
    std::string host;
    bool https = false; // SRU over TLS (certificates verified)
    int port = kDefaultZ3950Port;
    std::string database = "Default"; // the Z39.50 database, or the SRU path without its '/'
    RecordSyntax syntax = RecordSyntax::Usmarc;
    std::string isbn_index; // empty: kDefaultUseAttribute over Z39.50, kDefaultCqlIndex over SRU
    RecordEncoding record_encoding = RecordEncoding::Declared;
    std::string query_encoding; // empty: the ISBN's digits go as they are
    std::string user;
    std::string password; // kept in the secret store, never in a settings file
    int timeout_seconds = 30;
    int connections = 4;                // public servers must not be flooded
    std::chrono::milliseconds pause{0}; // after each answer, per connection
};

// The index the target's ISBNs are searched by (its own, or the protocol's default).
std::string isbn_index_of(const Target &target);

// The names the settings file and the command line use for the choices above.
std::string_view protocol_name(Protocol protocol);       // "z3950", "sru"
std::string_view syntax_name(RecordSyntax syntax);       // "usmarc", "unimarc", "marcxml"
std::string_view encoding_name(RecordEncoding encoding); // "", "utf-8", "marc-8", "gbk"
std::optional<Protocol> protocol_from_name(std::string_view name);
std::optional<RecordSyntax> syntax_from_name(std::string_view name);
std::optional<RecordEncoding> encoding_from_name(std::string_view name); // "" and "auto": Declared

} // namespace lorvane::targets
