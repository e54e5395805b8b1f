#pragma once
// Encoders and decoders behind GfxImage: the format GUIDs, Qt's readers and writers, and
// libgd for GIF (Qt reads GIF but cannot write it).
#include "gfx/gfx_image.h"
#include "gfx/gfx_status.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lorvane::gfx {

// The raw format GUID text of a Qt reader format name ("png" …); MemoryBMP for an unknown one.
QString format_guid_of(const QByteArray &qt_format);
bool same_guid(std::string_view a, std::string_view b);
GfxStatus encode_image(const QImage &image, const GfxImageCodecInfo &encoder,
                       const std::vector<GfxEncoderParameter> &parameters, QByteArray &out);

} // namespace lorvane::gfx
