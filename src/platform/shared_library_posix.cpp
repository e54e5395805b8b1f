#include "platform/shared_library.h"

#include <dlfcn.h>

namespace lorvane::platform {

void *load_library(const char *name)
{
    // Its own symbols stay its own (RTLD_LOCAL); they are all resolved now, not at a first call
    // on some thread.
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void *library_symbol(void *library, const char *symbol)
{
    return library != nullptr ? ::dlsym(library, symbol) : nullptr;
}

} // namespace lorvane::platform
