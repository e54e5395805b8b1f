#pragma once
// A reader of the mnemonic form, for the tests only: it turns the lines back into ISO 2709
// bytes, so that a test can show the form says everything a record holds, unambiguously.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane::marc::hand {

// The records of a mnemonic text (lines ended by CR LF, an empty line after each record). Each
// is rebuilt as ISO 2709: the leader as written, a directory of 12-byte entries (length 4,
// start 5) in line order, the fields with their terminators, the record terminator. In `gbk`
// text a double-byte character is one unit, so a trail byte never starts an escape. Nullopt
// when a line cannot be read.
std::optional<std::vector<std::string>> read_mnemonic(std::string_view text, bool gbk);

} // namespace lorvane::marc::hand
