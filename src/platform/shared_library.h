#pragma once
// Libraries loaded by name while the program runs, for what a program needs only now and then:
// a library it links is loaded, with every library that one pulls in, at each start.

namespace lorvane::platform {

// Loads the library `name` (a versioned soname such as "libgd.so.3"; a DLL's name on Windows).
// nullptr when it cannot be loaded. It stays loaded until the process ends.
void *load_library(const char *name);

// The address of `symbol` in a library load_library returned; nullptr when it has none.
void *library_symbol(void *library, const char *symbol);

} // namespace lorvane::platform
