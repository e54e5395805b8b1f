/*
 * Converts the library's path, region, brush, pen, font and painter state into Qt objects and
 * back. Paths are kept as parallel points and type bytes, with arcs and cardinal curves turned
 * into cubic Bézier control points before they are appended. Regions are painter paths plus an
 * infinite flag, and combine_region swaps in a large square wherever an infinite side must take
 * part in path algebra. GfxGraphicsData drives a QPainter on a target image, is removed from its
 * source image's painters list by detach, and needs apply after each change to its transform or
 * rendering settings. File-name text is carried between GBK or UTF-16LE bytes and QString.
 */
#include "gfx/gfx_native.h"

#include "text/encoding.h"

#include <QFont>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lorvane::gfx {

// The Argb value is passed straight through as a QRgb, so it is read in QRgb's 0xAARRGGBB layout.
QColor qt_color(Argb argb)
{
    return QColor::fromRgba(argb);
}

Argb argb_of(const QColor &colour)
{
    return colour.rgba();
}

QPainterPath GfxPathData::painter_path() const
{
    QPainterPath path;
    // Winding maps to Qt's winding fill; every other fill mode becomes odd-even.
    path.setFillRule(fill_mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The low bits of each type byte give the point kind; the close flag is tested separately
        // below.
        const std::uint8_t kind = types[i] & kPathPointTypeMask;
        if (kind == kPathPointTypeStart) {
            path.moveTo(points[i]);
        } else if (kind == kPathPointTypeBezier && i + 2 < points.size()) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            // After skipping the two control points, i indexes the curve's end point, whose close
            // flag is then tested.
            i += 2;
        } else {
            path.lineTo(points[i]);
        }
        if ((types[i] & kPathPointTypeCloseSubpath) != 0) {
            path.closeSubpath();
        }
    }
    return path;
}

void GfxPathData::append_open(const std::vector<QPointF> &piece, std::uint8_t type)
{
    if (piece.empty()) {
        return;
    }
    std::size_t from = 0;
    // A piece starts a new figure when the last piece closed one or when the path is empty.
    if (new_figure || points.empty()) {
        points.push_back(piece[0]);
        types.push_back(kPathPointTypeStart);
        from = 1;
    } else if (points.back() == piece[0]) {
        from = 1; // the piece starts where the figure ends
    } else {
        points.push_back(piece[0]);
        types.push_back(kPathPointTypeLine);
        from = 1;
    }
    for (std::size_t i = from; i < piece.size(); ++i) {
        points.push_back(piece[i]);
        types.push_back(type);
    }
    // After an open piece, the next piece continues this figure.
    new_figure = false;
}

void GfxPathData::append_closed(const std::vector<QPointF> &piece, std::uint8_t type)
{
    if (piece.empty()) {
        return;
    }
    // A closed piece always starts its own figure, and its last point carries the close flag.
    points.push_back(piece[0]);
    types.push_back(kPathPointTypeStart);
    for (std::size_t i = 1; i < piece.size(); ++i) {
        points.push_back(piece[i]);
        types.push_back(type);
    }
    types.back() |= kPathPointTypeCloseSubpath;
    // The next piece then starts a new figure rather than joining this closed one.
    new_figure = true;
}

void GfxPathData::assign(const QPainterPath &path)
{
    points.clear();
    types.clear();
    // Qt's curve element and its two data elements each become one Bézier point, giving the three
    // points per cubic that painter_path reads.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // Qt closes figures by returning to their start; GDI+ marks the last point.
            if (!points.empty() && types.size() >= 2) {
                // Finds the start of the figure just finished; the figure is marked closed only
                // when its last point returns to the start and it has at least three points.
                std::size_t start = types.size() - 1;
                while (start > 0 && (types[start] & kPathPointTypeMask) != kPathPointTypeStart) {
                    --start;
                }
                if (points.back() == points[start] && types.size() - start > 2) {
                    types.back() |= kPathPointTypeCloseSubpath;
                }
            }
            points.emplace_back(e.x, e.y);
            types.push_back(kPathPointTypeStart);
        } else if (e.isLineTo()) {
            points.emplace_back(e.x, e.y);
            types.push_back(kPathPointTypeLine);
        } else {
            points.emplace_back(e.x, e.y);
            types.push_back(kPathPointTypeBezier);
        }
    }
    if (!points.empty()) {
        // The last figure has no following move, so the same closing check runs once after the
        // loop.
        std::size_t start = types.size() - 1;
        while (start > 0 && (types[start] & kPathPointTypeMask) != kPathPointTypeStart) {
            --start;
        }
        if (points.back() == points[start] && types.size() - start > 2) {
            types.back() |= kPathPointTypeCloseSubpath;
        }
    }
    // Assigned paths end with a new figure, so the next open piece does not join them.
    new_figure = true;
}

std::vector<QPointF> arc_beziers(const QRectF &rect, double start_degrees, double sweep_degrees)
{
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    const QPointF c = rect.center();
    // Sweeps beyond one turn in either direction are cut to a full turn.
    sweep_degrees = std::clamp(sweep_degrees, -360.0, 360.0);
    // GDI+ angles are measured on the ellipse as drawn; turn them into the ellipse parameter.
    const auto parameter = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        // The point seen at angle a lies at parameter t with tan t = rx tan a / ry, which atan2
        // gives in the range -π to π.
        double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
        // Keep whole turns so that the sweep keeps its length.
        const double turns = std::floor((a + std::numbers::pi) / (2 * std::numbers::pi));
        t += turns * 2 * std::numbers::pi;
        // For 450 degrees, turns is floor(1.75) = 1, so t = π/2 + 2π; these checks pull t back
        // when it still lands more than half a turn from a.
        if (t - a > std::numbers::pi) {
            t -= 2 * std::numbers::pi;
        } else if (a - t > std::numbers::pi) {
            t += 2 * std::numbers::pi;
        }
        return t;
    };
    const double t0 = parameter(start_degrees);
    double t1 = parameter(start_degrees + sweep_degrees);
    // A full sweep is set to exactly one turn from t0, so the ellipse closes.
    if (std::abs(sweep_degrees) >= 360) {
        t1 = t0 + (sweep_degrees > 0 ? 2 : -2) * std::numbers::pi;
    }
    // Each segment spans at most a quarter turn; the 1e-9 keeps an exact quarter turn at 1 segment
    // instead of 2. A 90-degree arc on a circle gives t0 = 0, t1 = π/2 and one segment.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(t1 - t0) / (std::numbers::pi / 2) - 1e-9)));
    const double step = (t1 - t0) / segments;
    // k is the control-arm length for a cubic that follows an arc of angle step; for a quarter
    // turn it is about 0.552.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto at = [&](double t) { return QPointF(c.x() + rx * std::cos(t), c.y() + ry * std::sin(t)); };
    const auto tangent = [&](double t) { return QPointF(-rx * std::sin(t), ry * std::cos(t)); };
    // The output is the start point followed by three points per segment, the layout painter_path
    // expects for Bézier runs.
    std::vector<QPointF> out{at(t0)};
    for (int i = 0; i < segments; ++i) {
        const double a = t0 + step * i;
        const double b = a + step;
        out.push_back(at(a) + k * tangent(a));
        out.push_back(at(b) - k * tangent(b));
        out.push_back(at(b));
    }
    return out;
}

std::vector<QPointF> curve_beziers(const std::vector<QPointF> &points, int offset, int segments, double tension,
                                   bool closed)
{
    const int n = static_cast<int>(points.size());
    // Closed curves wrap indices modulo n, so p(-1) is the last point; open curves clamp indices,
    // repeating the end points.
    const auto p = [&](int i) {
        if (closed) {
            return points[static_cast<std::size_t>(((i % n) + n) % n)];
        }
        return points[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    // Each control point lies along the chord from the previous to the next point, scaled by a
    // third of the tension.
    const double t = tension / 3;
    // The result starts at point offset and adds three points per segment, giving 1 + 3 × segments
    // points.
    std::vector<QPointF> out{p(offset)};
    for (int i = offset; i < offset + segments; ++i) {
        out.push_back(p(i) + t * (p(i + 1) - p(i - 1)));
        out.push_back(p(i + 1) - t * (p(i + 2) - p(i)));
        out.push_back(p(i + 1));
    }
    return out;
}

QPainterPath GfxRegionData::area() const
{
    // When the region is infinite, its area is a square from -4194304 to 4194304 on both axes.
    if (!infinite) {
        return path;
    }
    QPainterPath all;
    all.addRect(-4194304.0, -4194304.0, 8388608.0, 8388608.0);
    return all;
}

void combine_region(GfxRegionData &target, const GfxRegionData &other, CombineMode mode)
{
    switch (mode) {
    case CombineMode::Replace:
        target = other;
        return;
    case CombineMode::Intersect:
        // Intersecting with an infinite target takes the other region as it is; an infinite other
        // leaves the target unchanged.
        if (target.infinite) {
            target = other;
        } else if (!other.infinite) {
            target.path = target.path.intersected(other.path);
        }
        return;
    case CombineMode::Union:
        // An infinite target stays infinite under union, and an infinite other makes the target
        // infinite.
        if (!target.infinite) {
            if (other.infinite) {
                target = other;
            } else {
                target.path = target.path.united(other.path);
            }
        }
        return;
    case CombineMode::Xor: {
        // Xor, Exclude and Complement work on area(), so an infinite side becomes the large square
        // and the result is always finite.
        const QPainterPath a = target.area();
        const QPainterPath b = other.area();
        target.path = a.united(b).subtracted(a.intersected(b));
        target.infinite = false;
        return;
    }
    case CombineMode::Exclude:
        target.path = target.area().subtracted(other.area());
        target.infinite = false;
        return;
    case CombineMode::Complement:
        // Complement keeps the part of the other region outside the target, the reverse of
        // Exclude.
        target.path = other.area().subtracted(target.area());
        target.infinite = false;
        return;
    }
}

namespace {

// Mixes each channel, alpha included, f of the way from a to b and rounds: f = 0.5 between 0 and
// 255 gives 128.
QColor lerp(Argb a, Argb b, double f)
{
    const QColor x = qt_color(a);
    const QColor y = qt_color(b);
    const auto mix = [f](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * f)); };
    return QColor(mix(x.red(), y.red()), mix(x.green(), y.green()), mix(x.blue(), y.blue()), mix(x.alpha(), y.alpha()));
}

QGradient::Spread spread_of(WrapMode wrap)
{
    // Qt has no per-axis reflection, so all three flip modes reflect on both axes; Tile and any
    // unlisted value repeat.
    switch (wrap) {
    case WrapMode::Clamp:
        return QGradient::PadSpread;
    case WrapMode::TileFlipX:
    case WrapMode::TileFlipY:
    case WrapMode::TileFlipXY:
        return QGradient::ReflectSpread;
    case WrapMode::Tile:
        break;
    }
    return QGradient::RepeatSpread;
}

} // namespace

QBrush GfxBrushData::qt_brush() const
{
    if (type == BrushType::SolidColor) {
        return QBrush(qt_color(colour));
    }
    if (type == BrushType::LinearGradient) {
        QLinearGradient gradient(start, end);
        QGradientStops stops;
        // Preset colours take precedence over blend factors, which take precedence over the plain
        // two-colour gradient; positions are kept within [0, 1], the range of Qt gradient stops.
        if (preset_colours.size() >= 2) {
            for (std::size_t i = 0; i < preset_colours.size(); ++i) {
                stops.append({std::clamp<double>(preset_positions[i], 0, 1), qt_color(preset_colours[i])});
            }
        } else if (blend_factors.size() >= 2) {
            for (std::size_t i = 0; i < blend_factors.size(); ++i) {
                // Each blend factor picks a colour between the two end colours at its position.
                stops.append(
                    {std::clamp<double>(blend_positions[i], 0, 1), lerp(colours[0], colours[1], blend_factors[i])});
            }
        } else {
            stops.append({0, qt_color(colours[0])});
            stops.append({1, qt_color(colours[1])});
        }
        gradient.setStops(stops);
        gradient.setSpread(spread_of(wrap));
        QBrush brush(gradient);
        // The brush's own transform places the gradient, whose start and end are given in brush
        // space.
        brush.setTransform(transform);
        return brush;
    }
    // Path gradient: a radial gradient from the centre point to the boundary's bounds, the
    // surround colours averaged into the outer colour.
    const QRectF bounds = boundary.painter_path().boundingRect();
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    for (const Argb c : surround) {
        const QColor q = qt_color(c);
        r += q.red();
        g += q.green();
        b += q.blue();
        a += q.alpha();
    }
    const int n = std::max<int>(1, static_cast<int>(surround.size()));
    // The outer colour is the channel-wise integer mean of the surround colours: opaque red and
    // opaque blue give (127, 0, 127, 255), and no surround colours give opaque white.
    const QColor outer = surround.empty() ? QColor(255, 255, 255, 255) : QColor(r / n, g / n, b / n, a / n);
    // Each radius reaches from the centre to the farther edge of the boundary's bounds on its
    // axis, never below 0.001, so the scale stays invertible.
    const double rx = std::max(std::max(centre.x() - bounds.left(), bounds.right() - centre.x()), 1e-3);
    const double ry = std::max(std::max(centre.y() - bounds.top(), bounds.bottom() - centre.y()), 1e-3);
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setColorAt(0, qt_color(centre_colour));
    // A positive focus scale spreads the centre colour out to the larger of the two scales before
    // it fades to the outer colour.
    if (focus_scales.x() > 0 || focus_scales.y() > 0) {
        gradient.setColorAt(std::clamp(std::max(focus_scales.x(), focus_scales.y()), 0.0, 1.0),
                            qt_color(centre_colour));
    }
    gradient.setColorAt(1, outer);
    QBrush brush(gradient);
    QTransform placed;
    placed.translate(centre.x(), centre.y());
    placed.scale(rx, ry);
    // The unit-circle gradient is scaled by the radii and moved to the centre, then the brush
    // transform is applied after that placement.
    brush.setTransform(placed * transform);
    return brush;
}

QPen GfxPenData::qt_pen() const
{
    // A pen brush, when present, replaces the plain colour.
    QPen pen(brush ? brush->qt_brush() : QBrush(qt_color(colour)), width);
    // Qt has one cap for both ends; the end cap decides.
    switch (end_cap) {
    case LineCap::Square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case LineCap::Round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    // Any other end cap is drawn flat.
    default:
        pen.setCapStyle(Qt::FlatCap);
    }
    switch (join) {
    case LineJoin::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case LineJoin::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    // Any other join uses a miter, limited by miter_limit.
    default:
        pen.setJoinStyle(Qt::MiterJoin);
    }
    pen.setMiterLimit(miter_limit);
    switch (dash_style) {
    case DashStyle::Solid:
        break;
    case DashStyle::Custom:
        // An empty custom pattern leaves the pen solid.
        if (!dash_pattern.empty()) {
            QList<qreal> pattern;
            for (const float v : dash_pattern) {
                pattern.append(v);
            }
            pen.setDashPattern(pattern);
        }
        break;
    default:
        // Relies on each remaining DashStyle value being one below the matching Qt::PenStyle
        // value.
        pen.setStyle(static_cast<Qt::PenStyle>(static_cast<int>(dash_style) + 1));
    }
    // The dash offset matters only for dashed styles, so solid pens skip it.
    if (dash_style != DashStyle::Solid) {
        pen.setDashOffset(dash_offset);
    }
    return pen;
}

double GfxFontData::em_pixels(double dpi) const
{
    // World units count one pixel per unit; other units scale by unit_pixels, so 12 points at 96
    // dpi are 16 pixels.
    const double per_unit = unit == GfxUnit::World ? 1 : unit_pixels(unit, dpi);
    return size * per_unit;
}

QFont GfxFontData::qt_font(double em_logical, double dpi) const
{
    QFont font(family);
    // Qt turns points into pixels with the device's resolution; aim at the em in pixels.
    font.setPointSizeF(std::max(em_logical, 0.01) * 72.0 / dpi);
    font.setBold((style & FontStyleBold) != 0);
    font.setItalic((style & FontStyleItalic) != 0);
    font.setUnderline((style & FontStyleUnderline) != 0);
    font.setStrikeOut((style & FontStyleStrikeout) != 0);
    return font;
}

double unit_pixels(GfxUnit unit, double dpi)
{
    switch (unit) {
    case GfxUnit::World:
        // World has no fixed size and gives 0, which em_pixels replaces with 1 per unit.
        return 0;
    case GfxUnit::Display:
    case GfxUnit::Pixel:
        return 1;
    case GfxUnit::Point:
        return dpi / 72;
    case GfxUnit::Inch:
        return dpi;
    case GfxUnit::Document:
        // A document unit is 1/300 inch and a millimeter 1/25.4 inch, so at 96 dpi a millimeter is
        // about 3.78 pixels.
        return dpi / 300;
    case GfxUnit::Millimeter:
        return dpi / 25.4;
    }
    return 0;
}

GfxImageData::~GfxImageData()
{
    // detach erases the graphics from painters.list, so the loop walks a copy of the list instead
    // of a list that changes under it.
    for (GfxGraphicsData *graphics : std::vector<GfxGraphicsData *>(painters.list)) {
        graphics->detach();
    }
}

GfxGraphicsData::~GfxGraphicsData()
{
    detach();
}

void GfxGraphicsData::detach()
{
    // Ending the painter first finishes its drawing on the target before the link to the target is
    // dropped.
    if (painter.isActive()) {
        painter.end();
    }
    if (source != nullptr) {
        auto &list = source->painters.list;
        // Removes this graphics from its source image's list so the image no longer detaches it;
        // with source cleared, a second detach skips this step.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    source = nullptr;
    target = nullptr;
}

double GfxGraphicsData::dpi_x() const
{
    // Dots per meter times 0.0254 give dpi; with no target or a non-positive density the result is
    // 96.
    return target != nullptr && target->dotsPerMeterX() > 0 ? target->dotsPerMeterX() * 0.0254 : 96.0;
}

double GfxGraphicsData::dpi_y() const
{
    return target != nullptr && target->dotsPerMeterY() > 0 ? target->dotsPerMeterY() * 0.0254 : 96.0;
}

QTransform GfxGraphicsData::page_transform() const
{
    // Pixels per page unit times the page scale: Point at 96 dpi with scale 2 gives 96/72 × 2 ≈
    // 2.67 on each axis.
    const double sx = unit_pixels(page_unit, dpi_x()) * page_scale;
    const double sy = unit_pixels(page_unit, dpi_y()) * page_scale;
    return QTransform::fromScale(sx, sy);
}

void GfxGraphicsData::apply()
{
    // World is applied first, then the page transform, in Qt's row-vector order.
    painter.setWorldTransform(world * page_transform());
    // Only SourceCopy replaces destination pixels; any other compositing mode blends over them.
    painter.setCompositionMode(compositing == CompositingMode::SourceCopy ? QPainter::CompositionMode_Source
                                                                          : QPainter::CompositionMode_SourceOver);
    // Antialiasing is on for HighQuality and the two antialias modes, and off for every other
    // smoothing mode.
    const bool smooth = smoothing == SmoothingMode::HighQuality || smoothing == SmoothingMode::AntiAlias ||
                        smoothing == SmoothingMode::AntiAlias8x8;
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, interpolation != InterpolationMode::NearestNeighbor &&
                                                               interpolation != InterpolationMode::LowQuality);
    painter.setRenderHint(QPainter::TextAntialiasing, text_hint != TextRenderingHint::SingleBitPerPixel &&
                                                          text_hint != TextRenderingHint::SingleBitPerPixelGridFit);
}

bool valid_rect(const QRectF &rect)
{
    // Only finiteness is tested; zero or negative sizes pass.
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

std::vector<QPointF> qt_points(const std::vector<GfxPointF> &points)
{
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const GfxPointF &p : points) {
        out.emplace_back(p.x, p.y);
    }
    return out;
}

std::vector<QPointF> qt_points(const std::vector<GfxPoint> &points)
{
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const GfxPoint &p : points) {
        out.emplace_back(p.x, p.y);
    }
    return out;
}

QString text_from_gbk(std::string_view gbk)
{
    const Text utf8 = gbk_to_utf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString text_from_utf16(std::string_view utf16_le)
{
    QString text;
    text.reserve(static_cast<qsizetype>(utf16_le.size() / 2));
    // Byte pairs are read little-endian; an odd final byte is ignored.
    for (std::size_t i = 0; i + 1 < utf16_le.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(utf16_le[i]) |
                                                (static_cast<unsigned char>(utf16_le[i + 1]) << 8));
        if (unit == 0) {
            break; // the text ends at its terminator, as a zero-terminated buffer does
        }
        text.append(QChar(unit));
    }
    return text;
}

// Converts through UTF-8 with utf8_to_gbk.
std::string gbk_from_text(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return utf8_to_gbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string utf16_from_text(const QString &text)
{
    // Each UTF-16 unit is written low byte first, and no terminator is added.
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (const QChar c : text) {
        out.push_back(static_cast<char>(c.unicode() & 0xFF));
        out.push_back(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

} // namespace lorvane::gfx
