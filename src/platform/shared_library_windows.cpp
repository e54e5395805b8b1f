/*
 * Loads DLLs and finds their symbols through the Win32 loader.
 */
#include "platform/shared_library.h"

#include <windows.h>

namespace lorvane::platform {

void *load_library(const char *name)
{
    // The HMODULE goes back as an opaque pointer, which library_symbol casts back.
    return ::LoadLibraryA(name);
}

void *library_symbol(void *library, const char *symbol)
{
    return library != nullptr ? reinterpret_cast<void *>(::GetProcAddress(static_cast<HMODULE>(library), symbol))
                              : nullptr;
}

} // namespace lorvane::platform
