#pragma once
// GfxToolTip: rectangles of an owner window with a tip text each. The layer keeps the tools
// and answers which tip belongs to a point; the window layer shows it (QToolTip), so this
// class needs no widget.
#include "text/text.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace lorvane::gfx {

class GfxToolTip final {
public:
    using TextSupplier = std::function<Text(std::uint32_t tool_id)>;

    GfxToolTip();
    ~GfxToolTip();
    GfxToolTip(const GfxToolTip &) = delete;
    GfxToolTip &operator=(const GfxToolTip &) = delete;

    // Forgets every tool and attaches to `owner`; false without an owner.
    bool create(QObject *owner, bool balloon = false);
    bool add_tool(std::uint32_t tool_id, const QRect &rect, std::string_view gbk_text);
    // The text comes from the supplier when the tip is shown.
    bool add_tool_with_supplied_text(std::uint32_t tool_id, const QRect &rect);
    void set_text_supplier(TextSupplier supplier);
    // Colours are Windows COLORREF values (0x00BBGGRR).
    bool set_background_colour(std::uint32_t colorref);
    bool set_text_colour(std::uint32_t colorref);
    bool set_max_width(std::int32_t width);
    bool delete_tool(std::uint32_t tool_id);
    bool set_tool_rect(std::uint32_t tool_id, const QRect &rect);
    bool update_tool_text(std::uint32_t tool_id, std::string_view gbk_text);
    QObject *window_handle() const;

    // The tool whose rectangle holds `point` (the last added wins on overlap).
    std::optional<std::uint32_t> tool_at(const QPoint &point) const;
    // The tool's text (GBK), asked from the supplier for supplied-text tools.
    Text text(std::uint32_t tool_id) const;
    bool is_balloon() const { return balloon_; }
    QColor background_colour() const { return background_; }
    QColor text_colour() const { return text_colour_; }
    std::int32_t max_width() const { return max_width_; }

private:
    struct Tool {
        QRect rect;
        Text text;
        bool supplied = false;
        std::uint64_t order = 0;
    };
    QPointer<QObject> owner_;
    bool balloon_ = false;
    std::map<std::uint32_t, Tool> tools_;
    std::uint64_t next_order_ = 0;
    TextSupplier supplier_;
    QColor background_{255, 255, 225};
    QColor text_colour_{0, 0, 0};
    std::int32_t max_width_ = -1;
};

} // namespace lorvane::gfx
