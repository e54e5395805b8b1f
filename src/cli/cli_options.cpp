/*
 * Parses the lorvane-cli arguments into a CommandLine and builds the help text. parse_command_line
 * requires "lookup" (or a help word) first, then walks the rest one argument at a time: a bare
 * argument is the ISBN file, and each option takes its value after '=' or from the next argument.
 * Target options go through read_target_option, catalogue names through catalogue_from_argument
 * (also used by read_chain), and numbers through whole_number. The first error found is written to
 * CommandLine::error and parsing stops there. Only after the loop does check_together test how the
 * sources combine and copy the target options onto every target, followed by check_sheet_options.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "query/query_engine.h"
#include "targets/target_address.h"
#include "text/encoding.h"

namespace lorvane::cli {
namespace {

// The whole text must be a plain decimal number within [lowest, highest]. For example, "8" passes,
// "8x" fails because of the leftover character, "" and "+8" fail because from_chars rejects them,
// and a number too big for int fails as out of range.
std::optional<int> whole_number(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

// A single character from '1' to '4' is read as an lx number. "12" or "5" instead fall through to
// the caption comparison, and then to nullopt if nothing matches.
std::optional<DatabaseKind> catalogue_from_argument(std::string_view argument)
{
    if (argument.size() == 1 && argument[0] >= '1' && argument[0] <= '4')
        return database_kind_from_lx(argument[0] - '0');
    const Text gbk = utf8_to_gbk(argument);
    // Each caption is GBK, so it is compared three ways: with the argument as given (an argument
    // that is already GBK), with its GBK conversion (a UTF-8 argument), and with that conversion
    // ignoring case.
    for (DatabaseKind kind : kAllCatalogues) {
        const std::string_view caption = catalogue_caption(kind); // GBK
        if (argument == caption || gbk == caption || equals_ignoring_case(gbk, caption))
            return kind;
    }
    if (equals_ignoring_case(argument, "calis"))
        return DatabaseKind::Calis;
    return std::nullopt;
}

namespace {

// --chain's list: each source a catalogue (as --catalogue takes it) or a target address, none
// named twice. Empty on success, else the error.
std::string read_chain(std::string_view list, std::vector<ChainSource> &chain)
{
    // Keys already used. A catalogue is keyed by its lx number, so "1" and the caption of the same
    // catalogue count as a repeat. A target is keyed by the text target_address gives it.
    std::vector<std::string> seen;
    for (std::size_t start = 0;;) {
        // find returns npos after the last comma; clamping it to the size makes the last item run
        // to the end of the list.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item(list.substr(start, comma - start));
        ChainSource source;
        // Rejects an empty item anywhere: a leading comma, ",,", or a trailing comma such as "1,".
        if (item.empty())
            return "--chain needs sources separated by commas, with none empty";
        // The catalogue reading is tried first, so an item that reads as both a catalogue and a
        // target address is taken as the catalogue.
        if (const auto kind = catalogue_from_argument(item)) {
            source.catalogue = kind;
        } else if (auto target = targets::parse_target_address(item)) {
            source.target = std::move(target);
        } else {
            return "unknown source '" + item +
                   "' in --chain (1, 2, 3, 4, a catalogue name, z3950:HOST:PORT/DATABASE or sru:http://HOST:PORT/PATH)";
        }
        const std::string key =
            source.catalogue ? std::to_string(lx_of(*source.catalogue)) : targets::target_address(*source.target);
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            return "--chain names '" + item + "' twice";
        seen.push_back(key);
        chain.push_back(std::move(source));
        // Returning here, once the item reaching the end of the list has been checked, is the only
        // way out without an error.
        if (comma == list.size())
            return {};
        start = comma + 1;
    }
}

// The options that set how targets are asked. Returns false when `name` is none of them;
// `error` is set when its value is wrong.
bool read_target_option(const std::string &name, const std::string &value, TargetOptions &t, std::string &error)
{
    // Only USMARC and UNIMARC pass. A name that syntax_from_name reads as MARCXML is refused in
    // the same way as an unknown one.
    if (name == "--syntax") {
        const auto syntax = targets::syntax_from_name(value);
        if (!syntax || *syntax == targets::RecordSyntax::Marcxml)
            error = "--syntax needs usmarc or unimarc";
        else
            t.syntax = syntax;
    } else if (name == "--target-encoding") {
        const auto encoding = targets::encoding_from_name(value);
        // An empty value is refused as well, whatever encoding_from_name makes of it.
        if (!encoding || value.empty())
            error = "--target-encoding needs auto, utf-8, marc-8 or gbk";
        else
            t.encoding = *encoding;
    } else if (name == "--connections") {
        // The bounds come from the header's constants: connections 1..50, timeout 1..3600 s, and
        // pause 0..60000 ms, the only one that allows 0.
        const auto count = whole_number(value, 1, kMaxConnections);
        if (!count)
            error = "--connections needs a whole number from 1 to " + std::to_string(kMaxConnections);
        else
            t.connections = *count;
    } else if (name == "--timeout") {
        const auto seconds = whole_number(value, 1, kMaxTimeoutSeconds);
        if (!seconds)
            error = "--timeout needs a whole number of seconds from 1 to " + std::to_string(kMaxTimeoutSeconds);
        else
            t.timeout_seconds = *seconds;
    } else if (name == "--pause") {
        const auto ms = whole_number(value, 0, kMaxPauseMs);
        if (!ms)
            error = "--pause needs a whole number of milliseconds from 0 to " + std::to_string(kMaxPauseMs);
        else
            t.pause_ms = *ms;
    } else if (name == "--target-user") {
        if (value.empty())
            error = "--target-user needs a name";
        else
            t.user = value;
    } else if (name == "--target-password-file") {
        if (value.empty())
            error = "--target-password-file needs a file name";
        else
            t.password_file = std::filesystem::path(value);
    } else {
        // The name is not a target option. The caller then goes on to test the other options, and
        // error stays untouched.
        return false;
    }
    return true;
}

// The target options set on `target` (the password is read later).
void apply_target_options(const TargetOptions &t, targets::Target &target)
{
    // Syntax is set only on Z39.50 targets. The fields after it are copied over whatever the
    // target held, so an absent option still gives its default (4 connections, 30 s, no pause,
    // empty user).
    if (t.syntax && target.protocol == targets::Protocol::Z3950)
        target.syntax = *t.syntax;
    target.record_encoding = t.encoding;
    target.connections = t.connections;
    target.timeout_seconds = t.timeout_seconds;
    target.pause = std::chrono::milliseconds(t.pause_ms);
    target.user = t.user;
}

// What the options say together: a run has one kind of source, and the target options need a
// target. Empty when they agree, else the error.
std::string check_together(LookupOptions &o, bool catalogue_given, const std::vector<std::string> &target_options)
{
    // Checked in this order, so --target together with --chain is reported by the first message,
    // not the second.
    if (o.target && (catalogue_given || o.all_catalogues || !o.chain.empty()))
        return "--target cannot be used with --catalogue, --all-catalogues or --chain";
    if (!o.chain.empty() && (catalogue_given || o.all_catalogues))
        return "--chain cannot be used with --catalogue or --all-catalogues";
    // Pointers to every target, from --target and from each --chain source. They stay valid
    // because nothing below resizes o.chain.
    std::vector<targets::Target *> all;
    if (o.target)
        all.push_back(&*o.target);
    for (ChainSource &source : o.chain)
        if (source.target)
            all.push_back(&*source.target);
    // The message names the first target option given. For example, "lookup a.txt --timeout 5"
    // gives "--timeout needs --target or a target in --chain".
    if (all.empty() && !target_options.empty())
        return target_options.front() + " needs --target or a target in --chain";
    const bool any_z3950 = std::any_of(
        all.begin(), all.end(), [](const targets::Target *t) { return t->protocol == targets::Protocol::Z3950; });
    // One Z39.50 target is enough when --syntax is given. SRU targets in the same chain keep their
    // syntax because apply_target_options skips them.
    if (o.target_options.syntax && !any_z3950)
        return "--syntax applies to Z39.50 targets only (SRU sends MARCXML)";
    // The options are applied only here, after every option has been read, so where they stand on
    // the command line relative to --target or --chain does not matter.
    for (targets::Target *target : all)
        apply_target_options(o.target_options, *target);
    return {};
}

// --sheet and --column need a spreadsheet as input (--sheet a workbook). Empty when they have
// one, else the error.
std::string check_sheet_options(const LookupOptions &o)
{
    // Extensions are compared ignoring case, so "list.XLSX" counts as a workbook. A file with no
    // extension is neither a workbook nor a table.
    const std::string extension = o.isbn_file.extension().string();
    const bool workbook = equals_ignoring_case(extension, ".xlsx");
    const bool table = workbook || equals_ignoring_case(extension, ".csv") || equals_ignoring_case(extension, ".tsv");
    if (o.sheet && !workbook)
        return "--sheet applies to an .xlsx input file only";
    if (o.column && !table)
        return "--column applies to .xlsx, .csv and .tsv input files only";
    return {};
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string> &arguments, const std::string &default_service)
{
    CommandLine line;
    // The default service is set first, so an early help or error result still carries it.
    line.lookup.service_url = default_service;
    if (arguments.empty()) {
        line.error = "no command given";
        return line;
    }
    // Help is recognised as the first argument here, and later as an option inside the loop.
    // "help" only counts in this first position.
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        line.help = true;
        return line;
    }
    if (arguments[0] != "lookup") {
        line.error = "unknown command '" + arguments[0] + "'";
        return line;
    }

    LookupOptions &o = line.lookup;
    bool have_file = false;
    bool catalogue_given = false;
    std::vector<std::string> target_options; // given, in order
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only names starting with "--" are split, and at the first '='. "--sheet=a=b" gives the
        // value "a=b". "-h=1" is not split and falls to "unknown option".
        if (name.starts_with("--") && name.find('=') != std::string::npos) {
            value = name.substr(name.find('=') + 1);
            name.resize(name.find('='));
        }
        if (name == "--help" || name == "-h") {
            line.help = true;
            return line;
        }
        // Handled before values are taken, so this flag never consumes the next argument.
        // "--all-catalogues=1" is refused.
        if (name == "--all-catalogues") {
            if (value) {
                line.error = "--all-catalogues takes no value";
                return line;
            }
            o.all_catalogues = true;
            continue;
        }
        if (name == "--target-password") {
            // Said before its value is looked at: a password in the arguments can be read by every
            // user of the machine (ps, /proc), so none is ever taken from there.
            line.error = "--target-password is not taken: a password on the command line is visible to every "
                         "user of the machine; write it on the first line of a file and give --target-password-file "
                         "FILE";
            return line;
        }
        // An argument not starting with '-', or a lone "-", is the ISBN file. A second one is an
        // error rather than a replacement.
        if (!name.starts_with("-") || name == "-") {
            if (have_file) {
                line.error = "more than one ISBN file given ('" + name + "')";
                return line;
            }
            o.isbn_file = name;
            have_file = true;
            continue;
        }
        if (!value) {
            // The next argument is taken whatever it looks like. In "--marc --isbn", the marc file
            // is named "--isbn". "--marc=" gives an empty value, which the option itself must
            // reject.
            if (i + 1 >= arguments.size()) {
                line.error = name + " needs a value";
                return line;
            }
            value = arguments[++i];
        }
        // Target options are tried first. A name is recorded only when its value was accepted, and
        // check_together uses these names for its error message.
        if (read_target_option(name, *value, o.target_options, line.error)) {
            if (!line.error.empty())
                return line;
            target_options.push_back(name);
        } else if (name == "--service") {
            if (!is_web_address(*value)) {
                line.error = "--service needs an http:// or https:// address, not '" + *value + "'";
                return line;
            }
            o.service_url = *value;
        } else if (name == "--catalogue") {
            const auto kind = catalogue_from_argument(*value);
            if (!kind) {
                line.error = "unknown catalogue '" + *value + "' (1, 2, 3, 4, 采访库, calis, 国图库, 历史库)";
                return line;
            }
            o.catalogue = *kind;
            catalogue_given = true;
        } else if (name == "--target") {
            // A repeated --target, --catalogue or --service replaces the earlier value, so the
            // last one given wins.
            o.target = targets::parse_target_address(*value);
            if (!o.target) {
                line.error =
                    "--target needs z3950:HOST:PORT/DATABASE or sru:http://HOST:PORT/PATH, not '" + *value + "'";
                return line;
            }
        } else if (name == "--chain") {
            // Cleared first because read_chain appends, so a repeated --chain replaces the earlier
            // list rather than joining it.
            o.chain.clear();
            line.error = read_chain(*value, o.chain);
            if (!line.error.empty())
                return line;
        } else if (name == "--threads") {
            const auto count = whole_number(*value, 1, kThreadCountBound);
            if (!count) {
                line.error = "--threads needs a whole number from 1 to " + std::to_string(kThreadCountBound);
                return line;
            }
            o.threads = *count;
        } else if (name == "--retries") {
            const auto count = whole_number(*value, 0, kMaxRetries);
            if (!count) {
                line.error = "--retries needs a whole number from 0 to " + std::to_string(kMaxRetries);
                return line;
            }
            o.retries = *count;
        } else if (name == "--sheet" || name == "--column") {
            if (value->empty()) {
                line.error = name + " needs a value";
                return line;
            }
            (name == "--sheet" ? o.sheet : o.column) = *value;
        } else if (name == "--marc" || name == "--isbn" || name == "--misses" || name == "--report" ||
                   name == "--store" || name == "--marcxml" || name == "--mrk" || name == "--details" ||
                   name == "--xlsx" || name == "--csv") {
            if (value->empty()) {
                line.error = name + " needs a file name";
                return line;
            }
            // Picks a reference to the output member named by the option. Since --store is the
            // only name left in the enclosing condition, the final branch serves it.
            auto &target = name == "--marc"      ? o.marc_file
                           : name == "--isbn"    ? o.isbn_out
                           : name == "--misses"  ? o.misses_file
                           : name == "--report"  ? o.report_file
                           : name == "--marcxml" ? o.marcxml_file
                           : name == "--mrk"     ? o.mrk_file
                           : name == "--details" ? o.details_file
                           : name == "--xlsx"    ? o.xlsx_file
                           : name == "--csv"     ? o.csv_file
                                                 : o.store_file;
            target = std::filesystem::path(*value);
        } else {
            line.error = "unknown option '" + name + "'";
            return line;
        }
    }
    // The file check comes after the loop, so an option error found earlier is reported instead of
    // this one.
    if (!have_file) {
        line.error = "no ISBN file given";
        return line;
    }
    // The sheet check runs only when the sources agree, so only the first of the two errors is
    // ever returned.
    line.error = check_together(o, catalogue_given, target_options);
    if (line.error.empty())
        line.error = check_sheet_options(o);
    return line;
}

std::string usage_text(const std::string &default_service)
{
    // The limits in the text are built from the same constants the parser checks against, so the
    // help stays in step with them. The stated defaults (20 threads, 4 connections, 30 s) are
    // written as plain text.
    return "Usage: lorvane-cli lookup ISBNS.txt [options]\n"
           "\n"
           "Looks every line of ISBNS.txt (GBK text, one ISBN per CR LF line) up in a catalogue of the\n"
           "MARC service or in a library catalogue over Z39.50 or SRU (a target), waits for every lookup,\n"
           "then writes the files asked for. ISBNS may also be an order list as .xlsx, .csv or .tsv: each\n"
           "data row with a cell in its ISBN column is one row (the column titled ISBN, 书号, 国际标准书号 or\n"
           "ISBN号, else the one holding most valid ISBNs).\n"
           "\n"
           "Options:\n"
           "  --service URL        the catalogue service (default " +
           default_service +
           ")\n"
           "  --catalogue C        1|2|3|4 or 采访库|calis|国图库|历史库 (default 1, 采访库)\n"
           "  --all-catalogues     all rows in 采访库, then the misses in Calis库, 国图库 and 历史库\n"
           "  --target T           every row in the target T: z3950:HOST:PORT/DATABASE or\n"
           "                       sru:http://HOST:PORT/PATH (not with --catalogue, --all-catalogues or\n"
           "                       --chain)\n"
           "  --chain S,S,...      all rows in the first source, then the misses in each next one; a\n"
           "                       source is a catalogue (as --catalogue) or a target (as --target)\n"
           "  --threads N          parallel lookups, 1 to " +
           std::to_string(kThreadCountBound) +
           " (default 20)\n"
           "  --marc FILE          MARC records of the hit rows, each followed by CR LF\n"
           "  --isbn FILE          ISBN lines of the hit rows\n"
           "  --misses FILE        ISBN lines of the miss rows (未命中 and 长度不符)\n"
           "  --marcxml FILE       MARC records of the hit rows as one MARCXML collection (UTF-8)\n"
           "  --mrk FILE           MARC records of the hit rows in the mnemonic line form (UTF-8)\n"
           "  --report FILE        one line per row: number, ISBN line, verdict, lx (tab-separated, GBK;\n"
           "                       lx is empty for a row a target answered)\n"
           "  --details FILE       a header line, then one line per row: number, ISBN line, verdict, lx,\n"
           "                       failure reason, ISBN note, title, publisher/date, price, the target\n"
           "                       that answered, the records note (共N条，取第K条) of a hit that was one of\n"
           "                       several records (tab-separated, UTF-8)\n"
           "  --xlsx FILE          the rows as a workbook: number, ISBN, verdict, title, publisher/date,\n"
           "                       price (a number where it reads as yuan), failure reason, ISBN note,\n"
           "                       source, records note; with an .xlsx input, every row of its sheet\n"
           "                       with its own cells first and these columns after them\n"
           "  --csv FILE           the same rows as CSV (UTF-8 with a byte-order mark, as Excel opens it)\n"
           "  --sheet NAME         the sheet of an .xlsx input to read (default: the first)\n"
           "  --column C           the ISBN column of a spreadsheet input: its number from 1, its letters\n"
           "                       (C) or its title; the rows up to a title's row are not read\n"
           "  --retries N          try each failed lookup again up to N times (0 to " +
           std::to_string(kMaxRetries) +
           ", default 0), after the\n"
           "                       other lookups, with a pause that doubles from 0.5 s; with\n"
           "                       --all-catalogues or --chain within each step, in the source it failed in\n"
           "  --store FILE         keep the list and its results in FILE (SQLite) as they arrive; run\n"
           "                       again with the same FILE and ISBN file after a crash or a kill, and\n"
           "                       only the rows without a verdict are looked up again (a finished\n"
           "                       run asks nothing; the list of another run or source starts over)\n"
           "  --help               this text\n"
           "  --version            the program's version (alone)\n"
           "\n"
           "Targets (--target and every target of --chain):\n"
           "  --syntax S           usmarc|unimarc, the record syntax asked over Z39.50 (default usmarc;\n"
           "                       SRU always asks MARCXML)\n"
           "  --target-encoding E  auto|utf-8|marc-8|gbk, the records' character set (default auto: as\n"
           "                       each record declares it); MARC-8 records are written as UTF-8\n"
           "  --connections N      connections to each target at once, 1 to " +
           std::to_string(kMaxConnections) +
           " (default 4; never more than\n"
           "                       --threads)\n"
           "  --timeout S          seconds a lookup may take, 1 to " +
           std::to_string(kMaxTimeoutSeconds) +
           " (default 30)\n"
           "  --pause MS           milliseconds each connection waits after an answer (default 0)\n"
           "  --target-user NAME   the user name the target asks for\n"
           "  --target-password-file FILE\n"
           "                       the password: the first line of FILE. It is never written anywhere;\n"
           "                       there is no option for it on the command line, where every user of\n"
           "                       the machine could read it\n"
           "\n"
           "Exit status: 0 every row got a verdict or 长度不符; 3 some rows have no verdict, as their\n"
           "lookup failed after its retries (in any step of --all-catalogues or --chain; empty verdict in\n"
           "the report, the source and the failure in --details, counted apart in the summary); 2 no\n"
           "lookup reached the service or the target; 1 bad usage, unreadable input or an output file\n"
           "that could not be written.\n";
}

} // namespace lorvane::cli
