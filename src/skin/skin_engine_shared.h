#pragma once
// What the skin engine's files share beyond the engine's own header: the window colour the
// system gives, the tooltip of a caption button, the picture set for a ratio. Internal to the
// skin.
#include "skin/caption_logic.h"
#include "skin/skin_settings.h"

#include <QString>
#include <QtGlobal>

namespace lorvane::skin {

// The system palette's window colour.
ColourRef default_window_colour();
// Which set of the pictures drawn at build time serves a device pixel ratio: 0 as drawn, 1 the
// ones drawn at twice the size (above a ratio of 1, as Qt picks "@2x" files).
int picture_scale(qreal ratio);
QString tooltip_text(CaptionButtonKind kind);

} // namespace lorvane::skin
