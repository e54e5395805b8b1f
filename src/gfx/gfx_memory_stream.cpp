/*
 * Owns a byte block and a read-only QBuffer over it. create and attach both release what was held
 * and build a new pair; size, memory and read_all report on the block, giving 0, null or empty
 * bytes when none is held.
 */
#include "gfx/gfx_memory_stream.h"

#include <algorithm>
#include <cstring>

namespace lorvane::gfx {

GfxMemoryStream::GfxMemoryStream() = default;

GfxMemoryStream::~GfxMemoryStream()
{
    release();
}

QIODevice *GfxMemoryStream::create(std::string_view bytes, std::optional<std::size_t> size)
{
    release();
    const std::size_t length = size.value_or(bytes.size());
    block_ = std::make_unique<QByteArray>(static_cast<qsizetype>(length), '\0');
    // Copies at most length bytes: with 3 bytes and size 5 the last two stay zero, and with size 2
    // only the first two are kept.
    std::memcpy(block_->data(), bytes.data(), std::min(length, bytes.size()));
    stream_ = std::make_unique<QBuffer>(block_.get());
    stream_->open(QIODevice::ReadOnly);
    return stream_.get();
}

void GfxMemoryStream::release()
{
    // The reset order matters because the QBuffer holds a pointer into block_.
    stream_.reset();
    block_.reset();
}

std::size_t GfxMemoryStream::size() const
{
    return block_ ? static_cast<std::size_t>(block_->size()) : 0;
}

QIODevice *GfxMemoryStream::stream() const
{
    return stream_.get();
}

const QByteArray *GfxMemoryStream::memory() const
{
    return block_.get();
}

bool GfxMemoryStream::attach(QBuffer *stream)
{
    release();
    if (stream == nullptr) {
        return false;
    }
    // The caller's buffer is copied, not kept, and the new stream starts at position 0 whatever
    // the old one's position was.
    block_ = std::make_unique<QByteArray>(stream->data());
    stream_ = std::make_unique<QBuffer>(block_.get());
    stream_->open(QIODevice::ReadOnly);
    return true;
}

Bytes GfxMemoryStream::read_all() const
{
    return block_ ? Bytes(block_->constData(), static_cast<std::size_t>(block_->size())) : Bytes();
}

} // namespace lorvane::gfx
