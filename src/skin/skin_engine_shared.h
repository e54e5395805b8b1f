#pragma once
// What the skin engine's files share beyond the engine's own header: the window colour the
// system gives, and the tooltip of a caption button. Internal to the skin.
#include "skin/caption_logic.h"
#include "skin/skin_settings.h"

#include <QString>

namespace lorvane::skin {

// The system palette's window colour.
ColourRef default_window_colour();
QString tooltip_text(CaptionButtonKind kind);

} // namespace lorvane::skin
