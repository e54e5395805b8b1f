#pragma once
// What a catalogue service is told when it is made: one field per command-line option.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/captcha.h"
#include "text/text.h"

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace lorvane::service {

// Ways /marc_t.asp can fail on purpose.
enum class FaultKind {
    error,    // an HTTP 500 page
    reset,    // the connection is reset without an answer
    hang,     // no answer until the client gives up
    truncate, // headers announce more bytes than are sent, then the connection closes
    garbage,  // a 200 reply of random bytes
};

struct Fault {
    FaultKind kind = FaultKind::error;
    double rate = 0; // 0..1: the share of lookups that fail this way
};

struct Account {
    Text name; // GBK, as the sign-in form carries it after decoding
    Text password;
    bool disabled = false;
    Text display_name; // empty: the name
};

struct CatalogueFile {
    int number = 1; // 1..4
    std::filesystem::path path;
};

struct ServiceOptions {
    int port = 0;                        // 0: any free port
    Text version = "1.3";                // announced on the update page
    std::optional<std::string> download; // nullopt: an address on the service itself
    std::optional<Text> description;     // release notes; nullopt: the demo text
    bool maintenance = false;            // the update page says "错误"
    bool utf8_pages = false;             // pages declared and sent as UTF-8
    int latency_ms = 0;                  // added before every answer
    int jitter_ms = 0;                   // plus a random 0..jitter_ms
    std::vector<Fault> faults;           // for /marc_t.asp; rates add up (capped at 1)
    int sign_in_status = 0;              // non-zero: every sign-in gets this status's error page
                                         // (503: "系统繁忙")
    std::string fixed_captcha;           // non-empty: every captcha shows this code
    CaptchaFormat captcha_format = CaptchaFormat::png;
    std::vector<CatalogueFile> catalogue_files;          // replace the demo data of those catalogues
    std::vector<Account> accounts;                       // besides demo/demo and disabled/disabled
    std::uint64_t random_seed = 0;                       // 0: a fresh seed
    std::function<void(httplib::Server &)> extra_routes; // tests add routes the catalogue never serves
    // Runs on the worker thread as each request arrives, before the latency: tests count the
    // requests and act while one is out.
    std::function<void(const httplib::Request &)> request_arrived;
    std::function<void()> worker_start; // runs first on each worker thread: a client that embeds the
                                        // service lowers their priority, so its window comes first
};

// demo / demo ("演示馆员") and disabled / disabled (refused as disabled).
std::vector<Account> builtin_accounts();

// "error", "reset", "hang", "truncate", "garbage".
std::optional<FaultKind> fault_kind_from_name(std::string_view name);
const char *fault_kind_name(FaultKind kind);

// The fault a lookup suffers for a uniform random `draw` in [0, 1): the faults take their
// rates of the interval one after the other; nullopt for the rest.
std::optional<FaultKind> choose_fault(const std::vector<Fault> &faults, double draw);

} // namespace lorvane::service
