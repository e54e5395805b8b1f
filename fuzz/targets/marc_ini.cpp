// marc.ini as the profile reader sees it: any content, any section and key names. A value
// written with plain names must read back as written.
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
    return 0;
}
