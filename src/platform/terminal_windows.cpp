/*
 * Makes the same check through the C runtime's _isatty; a null stream is no terminal.
 */
#include "platform/terminal.h"

#include <io.h>

namespace lorvane::platform {

bool is_terminal(std::FILE *stream)
{
    return stream && ::_isatty(::_fileno(stream)) != 0;
}

} // namespace lorvane::platform
