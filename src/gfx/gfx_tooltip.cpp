/*
 * Keeps tooltip tools in a map keyed by id, each with a rectangle, a fixed or supplied text and an
 * insertion counter. tool_at picks the most recently added tool under a point, and text resolves
 * that tool's text. Adding tools and the colour and width setters report failure without a live
 * owner, while deleting, moving and retexting tools do not check it.
 */
#include "gfx/gfx_tooltip.h"

namespace lorvane::gfx {
namespace {

QColor from_colorref(std::uint32_t colorref)
{
    // The low byte is red, then green, then blue: 0x00FF8000 gives (0, 128, 255).
    return QColor(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                  static_cast<int>((colorref >> 16) & 0xFF));
}

} // namespace

GfxToolTip::GfxToolTip() = default;
GfxToolTip::~GfxToolTip() = default;

bool GfxToolTip::create(QObject *owner, bool balloon)
{
    // Clears the tools but keeps the order counter, the supplier and the colours.
    tools_.clear();
    owner_ = owner;
    balloon_ = balloon;
    return owner != nullptr;
}

bool GfxToolTip::add_tool(std::uint32_t tool_id, const QRect &rect, std::string_view gbk_text)
{
    if (owner_.isNull()) {
        return false;
    }
    // Reusing an id replaces that tool and gives it a new order, so it then wins overlaps.
    tools_[tool_id] = Tool{rect, Text(gbk_text), false, next_order_++};
    return true;
}

bool GfxToolTip::add_tool_with_supplied_text(std::uint32_t tool_id, const QRect &rect)
{
    if (owner_.isNull()) {
        return false;
    }
    tools_[tool_id] = Tool{rect, Text(), true, next_order_++};
    return true;
}

void GfxToolTip::set_text_supplier(TextSupplier supplier)
{
    supplier_ = std::move(supplier);
}

bool GfxToolTip::set_background_colour(std::uint32_t colorref)
{
    // The colour is stored even without an owner; only the returned result reflects the missing
    // owner.
    background_ = from_colorref(colorref);
    return !owner_.isNull();
}

bool GfxToolTip::set_text_colour(std::uint32_t colorref)
{
    text_colour_ = from_colorref(colorref);
    return !owner_.isNull();
}

bool GfxToolTip::set_max_width(std::int32_t width)
{
    max_width_ = width;
    return !owner_.isNull();
}

bool GfxToolTip::delete_tool(std::uint32_t tool_id)
{
    return tools_.erase(tool_id) == 1;
}

bool GfxToolTip::set_tool_rect(std::uint32_t tool_id, const QRect &rect)
{
    const auto it = tools_.find(tool_id);
    if (it == tools_.end()) {
        return false;
    }
    it->second.rect = rect;
    return true;
}

bool GfxToolTip::update_tool_text(std::uint32_t tool_id, std::string_view gbk_text)
{
    const auto it = tools_.find(tool_id);
    if (it == tools_.end()) {
        return false;
    }
    // A supplied-text tool becomes a fixed-text one here.
    it->second.text = Text(gbk_text);
    it->second.supplied = false;
    return true;
}

QObject *GfxToolTip::window_handle() const
{
    return owner_.data();
}

std::optional<std::uint32_t> GfxToolTip::tool_at(const QPoint &point) const
{
    std::optional<std::uint32_t> found;
    std::uint64_t latest = 0;
    for (const auto &[id, tool] : tools_) {
        // Orders are unique, so the highest order among the tools holding the point wins. For
        // example, tool 5 added before tool 2 loses to tool 2.
        if (tool.rect.contains(point) && (!found || tool.order >= latest)) {
            found = id;
            latest = tool.order;
        }
    }
    return found;
}

Text GfxToolTip::text(std::uint32_t tool_id) const
{
    const auto it = tools_.find(tool_id);
    if (it == tools_.end()) {
        return {};
    }
    if (it->second.supplied) {
        // With no supplier set, a supplied-text tool has empty text.
        return supplier_ ? supplier_(tool_id) : Text();
    }
    return it->second.text;
}

} // namespace lorvane::gfx
