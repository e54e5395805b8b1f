// RegexObject: pattern, subject, replacement and switches from the input. The pattern is
// prefixed with PCRE2's own match and depth limits, far below the defaults, and the subject
// is kept short, so a backtracking pattern gives up in milliseconds instead of stalling the run
// (a search that gives up is a normal outcome: search() returns false).
#include "fuzz/fuzz_input.h"
#include "text/regex_object.h"

namespace {

constexpr std::string_view kLimits = "(*LIMIT_MATCH=20000)(*LIMIT_DEPTH=2000)";
constexpr std::size_t kMaxPattern = 512;
constexpr std::size_t kMaxSubject = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const std::uint8_t switches = input.byte();
    const std::string_view pattern = input.text();
    const std::string_view replacement = input.text();
    const std::string_view subject = input.rest();
    // A later limit in the pattern itself could lift ours back to PCRE2's defaults.
    if (pattern.size() > kMaxPattern || subject.size() > kMaxSubject ||
        pattern.find("LIMIT_") != std::string_view::npos)
        return -1;

    RegexObject regex;
    const Text limited = Text(kLimits) + Text(pattern);
    const bool ran = regex.search(limited, subject, (switches & 1) != 0, (switches & 2) != 0, (switches & 4) != 0,
                                  (switches & 8) != 0);
    regex.get_pattern();
    const Text replaced = regex.replace(replacement);
    if (!ran) {
        fuzz::check(regex.match_count() == 0 && replaced.empty(), "a failed search keeps nothing");
        return 0;
    }
    const int matches = regex.match_count();
    const int groups = regex.submatch_count();
    for (int m = 0; m <= matches + 1; ++m) {
        long long offset = 0;
        const Text text = regex.match_text(m, &offset);
        if (m >= 1 && m <= matches) {
            fuzz::check(offset >= 0 && static_cast<std::size_t>(offset) + text.size() <= subject.size(),
                        "a match lies inside the subject");
            fuzz::check(subject.substr(static_cast<std::size_t>(offset), text.size()) == text,
                        "a match is the subject's bytes at its offset");
            fuzz::check(regex.first_index(m) >= 0 && regex.first_index(m) <= offset, "FirstIndex counts characters");
        } else {
            fuzz::check(text.empty() && offset == -2, "out of range: empty text, offset -2");
        }
        for (int g = 0; g <= groups + 1; ++g) {
            const Text group = regex.submatch_text(m, g, &offset);
            if (offset >= 0)
                fuzz::check(subject.substr(static_cast<std::size_t>(offset), group.size()) == group,
                            "a group is the subject's bytes at its offset");
        }
    }
    return 0;
}
