#include "platform/secret_store_library.h"

#include "platform/shared_library.h"

namespace lorvane::platform {

void preload_secret_store_library()
{
    // Its soname since libsecret 0.7; no library is no failure (QtKeychain then finds none too).
    load_library("libsecret-1.so.0");
}

} // namespace lorvane::platform
