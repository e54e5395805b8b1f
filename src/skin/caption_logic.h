#pragma once
// The caption band's behaviour without a screen: the button strip and its layout, hit testing,
// the border zones, and the hover/press state machine of the caption buttons. The window layer
// (skin_engine) feeds it pointer events and carries out the effects it returns, so every rule
// here is testable with plain numbers.
#include <cstdint>
#include <vector>

namespace lorvane::skin {

enum class CaptionButtonKind : std::int32_t { Close = 0, Maximise = 1, Minimise = 2 };

struct ButtonRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Strictly inside: a point on the edge belongs to no button.
    bool strictly_contains(int px, int py) const { return px > x && px < x + width && py > y && py < y + height; }
};

struct CaptionButton {
    CaptionButtonKind kind = CaptionButtonKind::Close;
    int width = 0;  // picture width: 26, the close button 38
    int height = 0; // 18
    ButtonRect rect;
};

inline constexpr int kStripHeight = 22;
inline constexpr int kBorderWidth = 3;
inline constexpr int kMinCaptionHeight = 25;

// Minimise, maximise and close in that order (only the boxes the window has; close always),
// with the strip width they need.
struct CaptionStrip {
    std::vector<CaptionButton> buttons;
    int strip_x = 0;
    int strip_y = 0;
    int strip_width = 0;
    int strip_height = kStripHeight;
};

CaptionStrip make_caption_strip(bool has_min_box, bool has_max_box);
// Places the strip at the right of a client area `client_width` wide.
void layout_caption_buttons(CaptionStrip &strip, int client_width);
// 1-based position of the button that strictly holds the point; 0 outside the strip's band.
int caption_hit_test(const CaptionStrip &strip, int x, int y);
// Position of the maximise/restore button, 0 without one.
int find_maximise_button(const CaptionStrip &strip);

// Border zones of a resizable window; the values are Windows' SC_SIZE edge codes.
enum class ResizeZone : std::int32_t {
    None = 0,
    Left = 0xF001,
    Right = 0xF002,
    Top = 0xF003,
    TopLeft = 0xF004,
    TopRight = 0xF005,
    Bottom = 0xF006,
    BottomLeft = 0xF007,
    BottomRight = 0xF008,
};

// The zone under a press (edges need y >= 11 / x >= 11) and under a move (y > 10 / x > 10),
// tested in the table's order for a client area width x height.
ResizeZone press_zone(int x, int y, int width, int height);
ResizeZone move_zone(int x, int y, int width, int height);

struct HoverFade {
    int button = 0; // 1-based position, 0 none
    int step = 0;   // 0..8
};

// What a themed window's caption knows between events.
struct CaptionState {
    CaptionStrip strip;
    int caption_height = kMinCaptionHeight;
    int client_width = 0;
    int client_height = 0;
    bool has_caption = true;
    bool resizable = true;
    bool maximised = false;
    bool minimised = false;
    int hovered = 0;
    HoverFade fade_in;
    HoverFade fade_out;
    bool pointer_inside = false;
    bool timer_running = false;
};

// What the window layer must do after an event, in order.
struct CaptionEffect {
    enum class Kind : std::int32_t {
        TrackPointer, // ask for hover and leave notifications
        StartTimer,   // the 20 ms fade timer
        StopTimer,
        DrawButton,  // draw `position` live at hover alpha `alpha` (0: the normal look)
        DrawPressed, // draw `position` pressed, live
        Action,      // caption_button_action(position): see ButtonAction
        Drag,        // the system moves the window
        Resize,      // the system resizes the window from `zone`
        Cursor,      // show the cursor of `zone` (None: the normal arrow)
    };
    Kind kind = Kind::DrawButton;
    int position = 0;
    int alpha = 0;
    ResizeZone zone = ResizeZone::None;
    bool operator==(const CaptionEffect &) const = default;
};
using Effects = std::vector<CaptionEffect>;

// The engine-wide value shared by all themed windows: the hit of the most recent move or press.
struct EngineHit {
    int last_hit = 0;
};

Effects on_mouse_move(CaptionState &state, EngineHit &engine, int x, int y);
Effects on_timer(CaptionState &state);
void on_mouse_hover(CaptionState &state);
Effects on_mouse_leave(CaptionState &state);
Effects on_button_press(CaptionState &state, EngineHit &engine, int x, int y);
Effects on_button_release(const CaptionState &state, const EngineHit &engine);
Effects on_double_click(const CaptionState &state, int y);
// begin_drag_or_size alone (the press handler calls it unless maximised or minimised).
Effects begin_drag_or_size(CaptionState &state, int x, int y);

enum class ButtonAction : std::int32_t { None, Close, Maximise, Restore, Minimise };
// caption_button_action: what button `position` does, with maximised/minimised updated.
ButtonAction caption_button_action(CaptionState &state, int position);

} // namespace lorvane::skin
