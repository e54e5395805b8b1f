/*
 * Turns the arguments of lorvane-service into ServiceOptions and supplies the help text.
 * parse_command_line walks the arguments once and splits "--name=value" forms. It handles the
 * value-less flags itself and passes each valued option to apply. apply checks the value with the
 * small validators (whole_number, rate, printable_ascii) and stores it, converting free texts from
 * UTF-8 to GBK. The first problem ends parsing and comes back as text in CommandLine::error;
 * options read before it stay set in the result.
 */
#include "service/command_line.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <set>

#include "text/encoding.h"

namespace lorvane::service {

namespace {

// Accepts only decimal digits (with the leading '-' that from_chars allows) filling the whole text
// and lying in low..high. Empty text, spaces, a '+' or a trailing letter give nullopt: "80x" fails
// the end check.
std::optional<int> whole_number(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The view is copied because strtod needs a terminated string. The whole text must be consumed and
// lie in 0..1; the negated comparison also rejects NaN.
std::optional<double> rate(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !(value >= 0.0 && value <= 1.0))
        return std::nullopt;
    return value;
}

// Only '!'..'~' pass, so spaces, control characters and every byte above 0x7E fail whether char is
// signed or not.
bool printable_ascii(std::string_view text)
{
    for (char c : text)
        if (c < '!' || c > '~')
            return false;
    return true;
}

// Reads the value of one option into `options`; returns an error text or empty.
std::string apply(const std::string &name, const std::string &value, ServiceOptions &options)
{
    if (name == "--port") {
        const auto port = whole_number(value, 0, 65535);
        if (!port)
            return "--port needs a number from 0 to 65535";
        options.port = *port;
    } else if (name == "--version") {
        options.version = utf8_to_gbk(value);
    } else if (name == "--download") {
        options.download = utf8_to_gbk(value);
    } else if (name == "--latency-ms" || name == "--jitter-ms") {
        const auto ms = whole_number(value, 0, 600000);
        if (!ms)
            return name + " needs a number of milliseconds from 0 to 600000";
        (name == "--latency-ms" ? options.latency_ms : options.jitter_ms) = *ms;
    } else if (name == "--fault") {
        // KIND:RATE, so "reset:0.25" looks up "reset" and takes share 0.25. Without a colon the
        // whole text is looked up as the kind, and the missing rate makes it an error. Each
        // --fault appends, so several kinds can be active together.
        const std::size_t colon = value.find(':');
        const auto kind = fault_kind_from_name(std::string_view(value).substr(0, colon));
        const auto share = colon == std::string::npos ? std::nullopt : rate(std::string_view(value).substr(colon + 1));
        if (!kind || !share)
            return "--fault needs KIND:RATE, KIND one of error, reset, hang, truncate, garbage and RATE from 0 to 1";
        options.faults.push_back({*kind, *share});
    } else if (name == "--captcha") {
        if (value.empty() || value.size() > 8 || !printable_ascii(value))
            return "--captcha needs 1 to 8 letters or digits";
        options.fixed_captcha = value;
    } else if (name == "--captcha-format") {
        const auto format = captcha_format_from_name(value);
        if (!format)
            return "--captcha-format needs png, gif, bmp or jpeg";
        options.captcha_format = *format;
    } else if (name == "--catalogue") {
        // N=FILE, so "2=books.iso" gives catalogue 2 and file "books.iso". "2=" (no file name) and
        // "5=x" (out of range) are refused. Entries are appended, so one N may appear more than
        // once in the list.
        const std::size_t equals = value.find('=');
        const auto number =
            equals == std::string::npos ? std::nullopt : whole_number(std::string_view(value).substr(0, equals), 1, 4);
        if (!number || equals + 1 >= value.size())
            return "--catalogue needs N=FILE with N from 1 to 4";
        options.catalogue_files.push_back({*number, value.substr(equals + 1)});
    } else if (name == "--account") {
        // The name runs to the first colon and may not be empty; everything after that colon is
        // the password, which may itself contain colons.
        const std::size_t colon = value.find(':');
        if (colon == 0 || colon == std::string::npos)
            return "--account needs NAME:PASSWORD or NAME:PASSWORD:disabled";
        Account account;
        account.name = utf8_to_gbk(value.substr(0, colon));
        std::string password = value.substr(colon + 1);
        // A trailing ":disabled" is stripped: "ann:pw:disabled" gives password "pw" and a disabled
        // account, and "ann::disabled" a disabled account with an empty password. "ann:disabled"
        // keeps "disabled" as the password, because the suffix needs its own colon.
        constexpr std::string_view kDisabled = ":disabled";
        if (password.size() >= kDisabled.size() &&
            password.compare(password.size() - kDisabled.size(), kDisabled.size(), kDisabled) == 0) {
            account.disabled = true;
            password.resize(password.size() - kDisabled.size());
        }
        account.password = utf8_to_gbk(password);
        options.accounts.push_back(std::move(account));
    }
    // Empty text means success; parse_command_line stores any other text as the error and stops.
    return {};
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string> &arguments)
{
    // Names listed here take a value, either after '=' or as the next argument; a new valued
    // option needs both an entry here and a branch in apply.
    static const std::set<std::string> kWithValue = {"--port",      "--version", "--download", "--latency-ms",
                                                     "--jitter-ms", "--fault",   "--captcha",  "--captcha-format",
                                                     "--catalogue", "--account"};
    CommandLine result;
    // Set before the loop so a --port argument can override it; a repeated option overrides the
    // earlier one the same way.
    result.options.port = kDefaultPort;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only arguments starting with "--" are split, at their first '=': "--port=0" gives name
        // "--port" and value "0", while "-h=x" stays one unknown name.
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "--help" || name == "-h") {
            result.help = true;
        } else if (name == "--maintenance" || name == "--utf8-pages") {
            // The two flags refuse the "=value" form.
            if (value) {
                result.error = name + " takes no value";
                return result;
            }
            (name == "--maintenance" ? result.options.maintenance : result.options.utf8_pages) = true;
        } else if (kWithValue.count(name) != 0) {
            if (!value) {
                // The next argument is taken as the value whatever it looks like, so "--version
                // --port" sets the version text to "--port".
                if (i + 1 >= arguments.size()) {
                    result.error = name + " needs a value";
                    return result;
                }
                value = arguments[++i];
            }
            result.error = apply(name, *value, result.options);
            if (!result.error.empty())
                return result;
        } else {
            // The message quotes the argument as given, including any "=value" part.
            result.error = "unknown argument: " + arguments[i];
            return result;
        }
    }
    return result;
}

std::string usage_text()
{
    return R"(Usage: lorvane-service [OPTIONS]

The catalogue service of Lorvane on 127.0.0.1: update page, captcha, sign-in and MARC lookup,
in GBK. The first line of output is "listening on http://127.0.0.1:PORT".

  --port N                  port to listen on (default 8080; 0 = any free port)
  --version TEXT            version announced on /update.asp (default 1.3)
  --download URL            download address announced on /update.asp
  --maintenance             the update page reports an error (contains "错误")
  --utf8-pages              pages declared and sent as UTF-8 instead of GBK
  --latency-ms N            wait N ms before every answer
  --jitter-ms N             plus a random 0..N ms
  --fault KIND:RATE         make that share (0..1) of /marc_t.asp lookups fail; KIND is
                            error (HTTP 500), reset (connection reset), hang (no answer until
                            the client gives up), truncate (body shorter than announced) or
                            garbage (random bytes); repeatable
  --captcha CODE            every captcha shows CODE (for tests)
  --captcha-format FORMAT   png (default), gif, bmp or jpeg
  --catalogue N=FILE        serve the ISO 2709 records of FILE as catalogue N (1 采访库,
                            2 Calis库, 3 国图库, 4 历史库) instead of its demo data; repeatable
  --account NAME:PASSWORD[:disabled]
                            one more account; repeatable (demo/demo and disabled/disabled
                            always exist)
  --help                    this text
  --version                 the program's version (alone)
)";
}

} // namespace lorvane::service
