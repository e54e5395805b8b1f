#pragma once
// GfxMemoryStream: an owned byte buffer with a read-only stream on it; an image loaded from
// bytes keeps its source bytes in one. Read-only, because a decoder seeks where a picture's
// tables say: on a writable buffer a seek past the end grows the buffer to that position
// (filled with zeros), so a damaged picture could ask for gigabytes.
#include "text/text.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>
#include <optional>

namespace lorvane::gfx {

class GfxMemoryStream final {
public:
    GfxMemoryStream();
    ~GfxMemoryStream();
    GfxMemoryStream(const GfxMemoryStream &) = delete;
    GfxMemoryStream &operator=(const GfxMemoryStream &) = delete;

    // Releases what was held, then holds a zero-filled block of `size` bytes (the length of
    // `bytes` when omitted) starting with `bytes`. Returns the stream (positioned at 0).
    QIODevice *create(std::string_view bytes, std::optional<std::size_t> size = std::nullopt);
    void release();
    std::size_t size() const;
    QIODevice *stream() const;
    const QByteArray *memory() const;
    // Takes over the block behind `stream` (a QBuffer); false for any other device.
    bool attach(QBuffer *stream);
    Bytes read_all() const;

private:
    std::unique_ptr<QByteArray> block_;
    std::unique_ptr<QBuffer> stream_;
};

} // namespace lorvane::gfx
