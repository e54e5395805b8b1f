#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace lorvane::platform {

void load_font_configuration()
{
    // The configuration it sets up is the one every later caller (Qt's font database) gets.
    FcInit();
}

} // namespace lorvane::platform
