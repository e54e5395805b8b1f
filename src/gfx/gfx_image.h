#pragma once
// GfxImage and GfxBitmap: pictures loaded from files or bytes, saved through encoders chosen
// by format GUID text, with frames, properties and pixel access.
#include "gfx/gfx_memory_stream.h"
#include "gfx/gfx_object.h"
#include "gfx/gfx_types.h"
#include "text/text.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lorvane::gfx {

struct GfxImageData;
class GfxGraphics;

// Image formats (raw format GUID texts).
inline constexpr std::string_view kImageFormatMemoryBmp = "{B96B3CAA-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kImageFormatBmp = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kImageFormatJpeg = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kImageFormatPng = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kImageFormatGif = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kImageFormatTiff = "{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr std::string_view kImageFormatIcon = "{B96B3CB5-0728-11D3-9D7B-0000F81EF32E}";
// Frame dimensions.
inline constexpr std::string_view kFrameDimensionTime = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";
inline constexpr std::string_view kFrameDimensionPage = "{7462DC86-6180-4C7E-8E3F-EE7333A7A483}";
// Encoder parameters.
inline constexpr std::string_view kEncoderQuality = "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";
inline constexpr std::string_view kEncoderCompression = "{E09D739D-CCD4-44EE-8EBA-3FBF8BE4FC58}";
inline constexpr std::string_view kEncoderColorDepth = "{66087055-AD66-4C7C-9A18-38A2310B8337}";
inline constexpr std::string_view kEncoderSaveFlag = "{292266FC-AC40-47BF-8CFC-A85B89A655DE}";
inline constexpr std::string_view kEncoderTransformation = "{8D0EB2D1-A58E-4EA8-AA14-108074B7B6F9}";
inline constexpr std::uint32_t kEncoderParameterValueTypeLong = 4;
inline constexpr std::uint32_t kEncoderParameterValueTypeLongRange = 6;
inline constexpr std::uint32_t kEncoderValueCompressionLZW = 2;
inline constexpr std::uint32_t kEncoderValueCompressionNone = 6;
// Properties.
inline constexpr std::uint32_t kPropertyTagFrameDelay = 0x5100;
inline constexpr std::uint32_t kPropertyTagLoopCount = 0x5101;
inline constexpr std::uint16_t kPropertyTagTypeShort = 3;
inline constexpr std::uint16_t kPropertyTagTypeLong = 4;
// Lock modes.
inline constexpr std::uint32_t kImageLockModeRead = 1;
inline constexpr std::uint32_t kImageLockModeWrite = 2;

struct GfxImageCodecInfo {
    Text class_id;
    Text format_id;
    Text codec_name;
    Text dll_name;
    Text format_description;
    Text filename_extension;
    Text mime_type;
    std::uint32_t flags = 0;
    std::uint32_t version = 0;
    std::uint32_t signature_count = 0;
    std::uint32_t signature_size = 0;
    Bytes signature_patterns;
    Bytes signature_masks;
};

struct GfxEncoderParameter {
    Text guid;
    std::uint32_t number_of_values = 0;
    std::uint32_t type = 0;
    Bytes value; // the values, little-endian
};

struct GfxPropertyItem {
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    std::uint16_t type = 0;
    Bytes value;
};

struct GfxBitmapData {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t pixel_format = 0;
    void *scan0 = nullptr;
};

// The encoders this machine can write with (BMP, JPEG, PNG and GIF always; TIFF and icon
// when Qt's image-format plugins are installed).
std::vector<GfxImageCodecInfo> gfx_image_encoders();
// The first encoder whose format id is `format_guid` (compared ignoring case).
std::optional<GfxImageCodecInfo> gfx_encoder_for(std::string_view format_guid);

class GfxImage : public GfxObject<GfxImageData> {
public:
    GfxImage();
    virtual ~GfxImage();

    // Disposes of the image, then releases the bytes it was loaded from.
    bool dispose();
    bool delete_object() { return dispose(); }
    // FileNotFound when the file cannot be read, UnknownImageFormat when no decoder knows the
    // bytes, GenericError when a known format does not decode.
    bool load(std::string_view gbk_file_name);
    bool load_utf16(std::string_view utf16_file_name);
    // Copies `bytes` into the image's own memory stream and loads from it.
    bool load_bytes(std::string_view bytes);
    bool clone(GfxImage &result) const;
    std::vector<GfxEncoderParameter> encoder_parameter_list(std::string_view format_guid) const;
    // BMP when no format is given; false with UnknownImageFormat when no encoder matches.
    bool save(std::string_view gbk_file_name, std::string_view format_guid = kImageFormatBmp,
              const std::vector<GfxEncoderParameter> &parameters = {}) const;
    bool save_utf16(std::string_view utf16_file_name, std::string_view format_guid = kImageFormatBmp,
                    const std::vector<GfxEncoderParameter> &parameters = {}) const;
    // The image's own format when none is given; empty bytes when no encoder matches.
    Bytes save_to_bytes(std::string_view format_guid = {},
                        const std::vector<GfxEncoderParameter> &parameters = {}) const;
    // Multi-frame saving is not offered (NotImplemented).
    bool save_add(const std::vector<GfxEncoderParameter> &parameters);
    bool save_add_image(const GfxImage &image, const std::vector<GfxEncoderParameter> &parameters);

    ImageType type() const;
    GfxSizeF dimension() const;
    GfxRectF bounds(GfxUnit &unit) const;
    std::uint32_t width() const;
    std::uint32_t height() const;
    float horizontal_resolution() const;
    float vertical_resolution() const;
    std::uint32_t flags() const;
    Text raw_format() const;
    std::int32_t pixel_format() const;
    std::vector<Argb> palette() const;
    bool set_palette(const std::vector<Argb> &colours);
    bool thumbnail(std::uint32_t width, std::uint32_t height, GfxImage &result) const;
    std::uint32_t frame_count(std::string_view dimension_guid) const;
    std::vector<Text> frame_dimensions() const;
    bool select_active_frame(std::string_view dimension_guid, std::uint32_t index);
    bool rotate_flip(RotateFlipType type);
    // Delays of the frames in hundredths of a second; false when the image has none.
    bool frame_delays(std::vector<std::int32_t> &delays) const;
    std::optional<GfxPropertyItem> property_item(std::uint32_t id) const;
    bool set_property_item(const GfxPropertyItem &item);
    bool remove_property_item(std::uint32_t id);
    std::vector<std::uint32_t> property_ids() const;

protected:
    bool load_device(class QIODevice &device);
    GfxMemoryStream stream_;
};

class GfxBitmap final : public GfxImage {
public:
    // Wraps `scan0` (not copied; it must outlive the bitmap) or, when null, new pixels.
    bool create(std::int32_t width, std::int32_t height, std::int32_t stride, std::int32_t pixel_format,
                std::uint8_t *scan0);
    bool create(std::int32_t width, std::int32_t height, std::int32_t pixel_format = kPixelFormat32bppARGB);
    bool create(std::int32_t width, std::int32_t height, const GfxGraphics &graphics);
    bool clone_area(const GfxRectF &rect, std::int32_t pixel_format, GfxBitmap &result) const;
    bool clone_area(const GfxRect &rect, std::int32_t pixel_format, GfxBitmap &result) const;
    bool lock_bits(const GfxRect &rect, std::uint32_t flags, std::int32_t pixel_format, GfxBitmapData &data);
    bool unlock_bits(GfxBitmapData &data);
    Argb pixel(std::int32_t x, std::int32_t y) const;
    bool set_pixel(std::int32_t x, std::int32_t y, Argb colour);
    bool set_resolution(float dpi_x, float dpi_y);
    // Draws the bitmap rotated by `angle` degrees about the centre into a new bitmap of
    // `size` (the rotated rectangle's size when omitted), attached to `result`.
    bool rotate_into(float angle, GfxBitmap &result, std::optional<Argb> background = std::nullopt,
                     std::optional<InterpolationMode> interpolation = std::nullopt,
                     std::optional<GfxSizeF> size = std::nullopt) const;
    // Size of a w × h rectangle rotated by `angle` degrees, from its corners (±(w−1)/2,
    // ±(h−1)/2): an angle of 0 gives (w − 1, h − 1).
    static GfxSizeF rotated_size(float width, float height, float angle);
};

} // namespace lorvane::gfx
