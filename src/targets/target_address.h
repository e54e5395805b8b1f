#pragma once
// A target written as one text, as the command line takes it:
//   z3950:HOST:PORT/DATABASE   (PORT defaults to 210, DATABASE to "Default")
//   sru:http://HOST:PORT/PATH  (https too)
#include <optional>
#include <string>
#include <string_view>

#include "targets/target.h"

namespace lorvane::targets {

// The protocol, host, port and database of `address` set on a default Target (name: the
// address itself); nullopt when the text is not such an address.
std::optional<Target> parse_target_address(std::string_view address);

// The address of `target` in the form above.
std::string target_address(const Target &target);

} // namespace lorvane::targets
