/*
 * Does nothing: the system's own store needs no library loaded ahead.
 */
#include "platform/secret_store_library.h"

namespace lorvane::platform {

void preload_secret_store_library() {}

} // namespace lorvane::platform
