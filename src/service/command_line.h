#pragma once
// The command line of lorvane-service.
#include <string>
#include <vector>

#include "service/service_options.h"

namespace lorvane::service {

inline constexpr int kDefaultPort = 8080;

struct CommandLine {
    ServiceOptions options; // port kDefaultPort unless given
    bool help = false;
    std::string error; // non-empty: the arguments were not understood
};

// `arguments` without the program name. Texts (version, accounts) arrive as UTF-8 and are
// kept as GBK. Both "--port 8080" and "--port=8080" are understood.
CommandLine parse_command_line(const std::vector<std::string> &arguments);

std::string usage_text();

} // namespace lorvane::service
