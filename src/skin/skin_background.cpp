// SkinEngine background: the picture (by path or bytes), its colour or average colour, and the
// edges faded where the picture leaves part of the window bare.
#include "skin/skin_engine.h"

#include "skin/skin_engine_shared.h"

#include "gfx/gfx_native.h"
#include "gfx/picture_format.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>

namespace lorvane::skin {
namespace {

ColourRef colour_ref(const QColor &colour)
{
    return rgb(colour.red(), colour.green(), colour.blue());
}

// A random number in [0, bound) from a generator seeded with `seed`: SplitMix64's first draw.
// Seeding it costs nothing (seeding QRandomGenerator's Mersenne twister 4,000 times took 15–20 ms
// of the program's start), and neighbouring seeds draw unrelated numbers, which a linear
// congruential generator's first draws are not.
int seeded_draw(std::uint64_t seed, int bound)
{
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    z ^= z >> 31U;
    return static_cast<int>(z % static_cast<std::uint64_t>(bound));
}

// average_colour: the mean of 2,000 pixels picked at random, the generator seeded again for each
// coordinate from the clock as the original picks them, so the result may differ a little
// between runs.
ColourRef average_colour(const QImage &picture)
{
    if (picture.isNull()) {
        return default_window_colour();
    }
    constexpr int kSamples = 2000;
    const auto now = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    for (int i = 1; i <= kSamples; ++i) {
        const int x = seeded_draw(now + 3U * static_cast<std::uint32_t>(i), picture.width());
        const int y = seeded_draw(now + static_cast<std::uint32_t>(i), picture.height());
        const QRgb pixel = picture.pixel(x, y);
        red += static_cast<std::uint64_t>(qRed(pixel));
        green += static_cast<std::uint64_t>(qGreen(pixel));
        blue += static_cast<std::uint64_t>(qBlue(pixel));
    }
    return rgb(static_cast<int>(red / kSamples), static_cast<int>(green / kSamples), static_cast<int>(blue / kSamples));
}

// Re-renders a picture with its free edges faded into the background colour (placements 0
// and 1, where the picture does not cover the whole client area): a band along the bottom and
// one along the free side, each a gradient from clear to the colour.
QByteArray edge_faded(const QImage &picture, ColourRef background, bool right_aligned)
{
    QImage faded = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const gfx::Argb colour = to_argb(background, 255, false);
    const gfx::Argb clear = to_argb(background, 0, true);
    const auto width = static_cast<float>(faded.width());
    const auto height = static_cast<float>(faded.height());
    const auto band = static_cast<float>(qMax(1, qMin(faded.width(), faded.height()) / 8));
    gfx::GfxGraphics graphics;
    if (graphics.create(faded)) {
        gfx::GfxLinearGradientBrush bottom;
        bottom.create(gfx::GfxPointF{0, height - band}, gfx::GfxPointF{0, height}, clear, colour, gfx::WrapMode::Clamp);
        graphics.fill_rectangle(bottom, 0.0F, height - band, width, band);
        const float side_x = right_aligned ? 0.0F : width - band;
        gfx::GfxLinearGradientBrush side;
        side.create(gfx::GfxPointF{right_aligned ? band : side_x, 0}, gfx::GfxPointF{right_aligned ? 0.0F : width, 0},
                    clear, colour, gfx::WrapMode::Clamp);
        graphics.fill_rectangle(side, side_x, 0.0F, band, height);
        graphics.delete_object();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    faded.save(&buffer, "PNG");
    return bytes;
}

} // namespace

ColourRef default_window_colour()
{
    return colour_ref(QApplication::palette().color(QPalette::Window));
}

void SkinEngine::decode_ahead(const QByteArray &picture)
{
    if (ahead_picture_.valid()) {
        ahead_picture_.wait();
    }
    ahead_bytes_ = picture;
    ahead_picture_ = std::async(std::launch::async, [picture]() -> std::unique_ptr<gfx::GfxImage::NativeType> {
        gfx::GfxImage image;
        if (!image.load_bytes(std::string_view(picture.constData(), static_cast<std::size_t>(picture.size())))) {
            return nullptr;
        }
        return image.detach_native_handle();
    });
}

std::unique_ptr<gfx::GfxImage::NativeType> SkinEngine::take_decoded_ahead(const QByteArray &picture)
{
    if (!ahead_picture_.valid() || picture != ahead_bytes_) {
        return nullptr;
    }
    ahead_bytes_.clear();
    return ahead_picture_.get();
}

gfx::GfxStatus SkinEngine::set_background(const std::optional<QString> &path, const std::optional<QByteArray> &bytes,
                                          std::optional<ColourRef> background, std::optional<std::int64_t> accent,
                                          Placement placement)
{
    gfx::GfxStatus status = gfx::GfxStatus::Ok;
    const bool no_picture = !path && (!bytes || bytes->isEmpty());
    if (no_picture && !background) {
        settings_.picture.clear();
        settings_.background = default_window_colour();
        picture_.dispose();
        picture_loaded_ = false;
    } else {
        QByteArray encoded = bytes.value_or(QByteArray());
        if (encoded.isEmpty() && path) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly)) {
                // A picture named by path is kept as PNG bytes.
                const QByteArray file_bytes = file.readAll();
                const QImage from_file = gfx::read_picture(
                    std::string_view(file_bytes.constData(), static_cast<std::size_t>(file_bytes.size())));
                QBuffer buffer(&encoded);
                buffer.open(QIODevice::WriteOnly);
                if (!from_file.isNull()) {
                    from_file.save(&buffer, "PNG");
                }
            }
        }
        // The picture is decoded once, by the layer that draws it; its average colour and faded
        // edges are taken from that.
        settings_.picture.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        std::unique_ptr<gfx::GfxImage::NativeType> ahead = take_decoded_ahead(encoded);
        if (ahead) {
            picture_.dispose();
            picture_.attach_native_handle(std::move(ahead));
            picture_loaded_ = true;
        } else {
            picture_loaded_ = !encoded.isEmpty() && picture_.load_bytes(settings_.picture);
        }
        const QImage decoded = picture_loaded_ ? picture_.native_handle()->image : QImage();
        settings_.background = background ? *background : average_colour(decoded);
        settings_.placement = placement;
        if ((placement == Placement::TopLeft || placement == Placement::TopRight) && !decoded.isNull()) {
            encoded = edge_faded(decoded, settings_.background, placement == Placement::TopRight);
            settings_.picture.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
            picture_loaded_ = picture_.load_bytes(settings_.picture);
        }
        if (!encoded.isEmpty() && !picture_loaded_) {
            status = gfx::gfx_last_status();
            picture_.dispose();
        } else if (encoded.isEmpty() && path) {
            status = gfx::GfxStatus::FileNotFound;
        }
    }
    settings_.accent = resolve_accent(accent, settings_.background);
    ++picture_generation_;

    windows_.for_each([this](SkinWindow &record) {
        QWidget *const window = record.window.data();
        if (window != nullptr && window->isVisible()) {
            compose_window(windows_.id_of(window));
            window->update();
            for (QWidget *child : window->findChildren<QWidget *>()) {
                if (qobject_cast<QAbstractScrollArea *>(child) != nullptr) {
                    child->update();
                }
            }
        }
    });
    return status;
}

} // namespace lorvane::skin
