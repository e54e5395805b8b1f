// lorvane-cli: the lookups of the desktop client without a window, for scripts and servers.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/lookup_command.h"
#include "platform/arguments.h"
#include "platform/terminal.h"
#include "targets/target_client.h"
#include "text/gbk_codec.h"

#ifndef LORVANE_SERVICE_URL
#define LORVANE_SERVICE_URL "http://127.0.0.1:8080"
#endif

int main(int argc, char **argv)
{
    namespace cli = lorvane::cli;
    lorvane::gbk::load_tables();
    std::vector<std::string> arguments = lorvane::platform::command_line_arguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin()); // the program's own name
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("lorvane-cli %s\n", LORVANE_VERSION_TEXT);
        return cli::exit_status::kAllAnswered;
    }
    const cli::CommandLine line = cli::parse_command_line(arguments, LORVANE_SERVICE_URL);
    if (line.help) {
        std::fputs(cli::usage_text(LORVANE_SERVICE_URL).c_str(), stdout);
        return cli::exit_status::kAllAnswered;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "lorvane-cli: %s\nTry 'lorvane-cli --help'.\n", line.error.c_str());
        return cli::exit_status::kUsage;
    }
    // YAZ's global set-up (the MARC-8 decoder's too) is not thread-safe: once, here, before the
    // engine's threads connect or read a record.
    lorvane::targets::initialise_targets();
    return cli::run_lookup(line.lookup, stderr, lorvane::platform::is_terminal(stderr));
}
