/*
 * Checks the stream's descriptor with isatty; a null stream is no terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace lorvane::platform {

bool is_terminal(std::FILE *stream)
{
    return stream && ::isatty(::fileno(stream)) == 1;
}

} // namespace lorvane::platform
