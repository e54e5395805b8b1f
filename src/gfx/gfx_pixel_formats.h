#pragma once
// Pixel formats between GDI+'s numbers and Qt's image formats, shared by the picture files.
// Internal to the layer.
#include <QImage>

#include <cstdint>
#include <optional>

namespace lorvane::gfx {

// 96 dots per inch, the resolution GDI+ gives new bitmaps.
inline constexpr int kDotsPerMeter96 = 3780;

std::int32_t pixel_format_of(QImage::Format format);
// The Qt format whose memory layout is the GDI+ format's (GDI+ keeps B, G, R, A in memory).
std::optional<QImage::Format> qt_format_of(std::int32_t pixel_format);
bool is_indexed(const QImage &image);
// `image` in `format`; to 8-bit indexed by a threshold (no error diffusion).
QImage converted(const QImage &image, QImage::Format format);

} // namespace lorvane::gfx
