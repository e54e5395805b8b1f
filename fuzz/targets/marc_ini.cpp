// marc.ini as the profile reader sees it: any content, any section and key names. A value
// written with plain names must read back as written; a section written whole reads back as
// written; removing a section brings no new section names.
#include <algorithm>
#include <cctype>

#include "fuzz/fuzz_input.h"
#include "signin/profile_file.h"

namespace {

bool plain(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const std::string_view section = input.text();
    const std::string_view key = input.text();
    const std::string_view value = input.text();
    const std::string_view content = input.rest();

    signin::profile_value(content, section, key, "default");
    const Text written = signin::with_profile_value(content, section, key, value);
    if (plain(section) && plain(key) && plain(value))
        fuzz::check(signin::profile_value(written, section, key) == value, "a written value reads back");

    const std::vector<Text> names = signin::profile_section_names(content);
    signin::profile_section(content, section);
    const signin::ProfileEntry entries[] = {{Text(key), Text(value)}, {"z9", "1"}};
    const Text whole = signin::with_profile_section(content, section, section, entries);
    if (plain(section) && plain(key) && plain(value) && key != "z9")
        fuzz::check(signin::profile_section(whole, section) == std::vector<signin::ProfileEntry>(entries, entries + 2),
                    "a section written whole reads back");
    for (const Text &name : signin::profile_section_names(signin::without_profile_section(content, section)))
        fuzz::check(std::any_of(names.begin(), names.end(),
                                [&](const Text &known) { return equals_ignoring_case(known, name); }),
                    "removing a section brings no new one");
    return 0;
}
