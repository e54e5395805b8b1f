/*
 * Does nothing, for systems where no font configuration must be read ahead.
 */
#include "platform/font_configuration.h"

namespace lorvane::platform {

void load_font_configuration() {}

} // namespace lorvane::platform
