#include "platform/instance_lock.h"

#include <string>
#include <windows.h>

namespace lorvane::platform {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::filesystem::path &file, Result &result)
{
    // A kernel object's name may hold no backslash after its namespace; the whole path keeps
    // two folders apart.
    std::wstring key = file.wstring();
    for (wchar_t &c : key)
        if (c == L'\\')
            c = L'/';
    const std::wstring name = L"Local\\lorvane-" + key;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        result = Result::Unavailable;
        return nullptr;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        result = Result::HeldByAnother;
        return nullptr;
    }
    result = Result::Acquired;
    return std::unique_ptr<InstanceLock>(new InstanceLock(reinterpret_cast<std::intptr_t>(mutex)));
}

InstanceLock::~InstanceLock()
{
    CloseHandle(reinterpret_cast<HANDLE>(handle_)); // the last handle closed removes the name
}

} // namespace lorvane::platform
