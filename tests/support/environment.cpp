/*
 * Reads and writes process environment variables by UTF-8 name, and gives ScopedEnvironment its
 * behaviour: save the old value on construction and put it back on destruction, both through
 * set_environment and environment.
 */
#include "support/environment.h"

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

namespace lorvane::test {

void set_environment(const std::string &name, const std::optional<std::string> &value)
{
#ifdef _WIN32
    // As UTF-16, so that text outside the ANSI code page arrives whole. An empty value removes
    // the variable on Windows.
    const auto wide = [](const std::string &utf8) {
        // One wide unit per input byte, plus one, is always enough, because UTF-16 never needs
        // more code units than UTF-8 has bytes; when the conversion fails, length is 0 and the
        // text is empty.
        std::wstring text(utf8.size() + 1, L'\0');
        const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                               static_cast<int>(text.size()));
        text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
        return text;
    };
    // Both nullopt and an empty string therefore end with the variable unset.
    _wputenv_s(wide(name).c_str(), value ? wide(*value).c_str() : L"");
#else
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
#endif
}

std::optional<std::string> environment(const std::string &name)
{
    // The value is copied into a string at once, before a later set can change what the pointer
    // shows.
    const char *value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string> &value)
    : name_(std::move(name)), saved_(environment(name_))
{
    set_environment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    set_environment(name_, saved_);
}

} // namespace lorvane::test
