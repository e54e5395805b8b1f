/*
 * Plain value types and numbered constants for the graphics layer, with no behaviour of their own.
 * Every struct zero-initialises its members, so a default point, size or rectangle is empty and
 * sits at the origin. Each enumeration fixes its underlying type as a 32-bit signed integer, so a
 * value converts to and from a stored integer with static_cast. The flag groups are plain
 * constants, combined with bitwise or and tested with and.
 */
#pragma once
// Value records and enumerations of the graphics layer, with the GDI+ numbers so that values
// written for the Windows program mean the same here.
#include <cstdint>

#include <QTransform>

namespace lorvane::gfx {

using Argb = std::uint32_t; // 0xAARRGGBB
// GDI+ matrices become Qt transforms: both use row vectors (p' = p × M), so Prepend puts an
// operation before the current matrix and Append after it.
using GfxMatrix = QTransform;

struct GfxPointF {
    float x = 0;
    float y = 0;
};
struct GfxPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
// A rectangle is an origin plus an extent, not two corners: its far edge is x + width, so {10, 20,
// 30, 40} reaches x = 40 and y = 60.
struct GfxRectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};
struct GfxRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
struct GfxSizeF {
    float width = 0;
    float height = 0;
};

enum class MatrixOrder : std::int32_t { Prepend = 0, Append = 1 };
enum class GfxUnit : std::int32_t {
    World = 0,
    Display = 1,
    Pixel = 2,
    Point = 3,
    Inch = 4,
    Document = 5,
    Millimeter = 6
};
enum class FillMode : std::int32_t { Alternate = 0, Winding = 1 };
enum class CombineMode : std::int32_t { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4, Complement = 5 };
enum class WrapMode : std::int32_t { Tile = 0, TileFlipX = 1, TileFlipY = 2, TileFlipXY = 3, Clamp = 4 };
enum class LinearGradientMode : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
    ForwardDiagonal = 2,
    BackwardDiagonal = 3
};
// Numbered like PenType, member for member, so a brush's type maps to a pen's type by the same
// integer.
enum class BrushType : std::int32_t {
    SolidColor = 0,
    HatchFill = 1,
    TextureFill = 2,
    PathGradient = 3,
    LinearGradient = 4
};
enum class CompositingMode : std::int32_t { SourceOver = 0, SourceCopy = 1 };
enum class CompositingQuality : std::int32_t {
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    GammaCorrected = 3,
    AssumeLinear = 4
};
enum class SmoothingMode : std::int32_t {
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    None = 3,
    AntiAlias = 4,
    AntiAlias8x8 = 5
};
enum class InterpolationMode : std::int32_t {
    Default = 0,
    LowQuality = 1,
    HighQuality = 2,
    Bilinear = 3,
    Bicubic = 4,
    NearestNeighbor = 5,
    HighQualityBilinear = 6,
    HighQualityBicubic = 7,
};
enum class PixelOffsetMode : std::int32_t { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, Half = 4 };
enum class TextRenderingHint : std::int32_t {
    SystemDefault = 0,
    SingleBitPerPixelGridFit = 1,
    SingleBitPerPixel = 2,
    AntiAliasGridFit = 3,
    AntiAlias = 4,
    ClearTypeGridFit = 5,
};
enum class LineCap : std::int32_t { Flat = 0, Square = 1, Round = 2, Triangle = 3 };
// Round and Triangle have the same numbers as in LineCap, so a line cap of either kind converts to
// a dash cap by its integer; there is no dash cap numbered 1.
enum class DashCap : std::int32_t { Flat = 0, Round = 2, Triangle = 3 };
enum class LineJoin : std::int32_t { Miter = 0, Bevel = 1, Round = 2, MiterClipped = 3 };
enum class DashStyle : std::int32_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Custom = 5 };
enum class PenAlignment : std::int32_t { Center = 0, Inset = 1 };
enum class PenType : std::int32_t {
    SolidColor = 0,
    HatchFill = 1,
    TextureFill = 2,
    PathGradient = 3,
    LinearGradient = 4
};

// Font styles combine as flags.
enum FontStyle : std::int32_t {
    // Unscoped, so the flags convert to int without a cast: FontStyleBold | FontStyleItalic is the
    // int 3, which needs a cast back to FontStyle. Regular is 0, so test for it with == rather
    // than &.
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

// Path point types.
inline constexpr std::uint8_t kPathPointTypeStart = 0;
inline constexpr std::uint8_t kPathPointTypeLine = 1;
inline constexpr std::uint8_t kPathPointTypeBezier = 3;
// The low three bits hold the point's type, and the higher values are flags or-ed onto it: a line
// point that closes its subpath is 0x81, and 0x81 & 0x07 gives 1, kPathPointTypeLine.
inline constexpr std::uint8_t kPathPointTypeMask = 0x07;
inline constexpr std::uint8_t kPathPointTypePathMarker = 0x20;
inline constexpr std::uint8_t kPathPointTypeCloseSubpath = 0x80;

// Pixel formats.
inline constexpr std::int32_t kPixelFormat1bppIndexed = 0x00030101;
inline constexpr std::int32_t kPixelFormat8bppIndexed = 0x00030803;
inline constexpr std::int32_t kPixelFormat16bppGrayScale = 0x00101004;
inline constexpr std::int32_t kPixelFormat16bppRGB555 = 0x00021005;
inline constexpr std::int32_t kPixelFormat16bppRGB565 = 0x00021006;
inline constexpr std::int32_t kPixelFormat24bppRGB = 0x00021808;
inline constexpr std::int32_t kPixelFormat32bppRGB = 0x00022009;
inline constexpr std::int32_t kPixelFormat32bppARGB = 0x0026200A;
inline constexpr std::int32_t kPixelFormat32bppPARGB = 0x000E200B;
inline constexpr std::int32_t kPixelFormat64bppARGB = 0x0034400D;
inline constexpr std::int32_t kPixelFormat64bppPARGB = 0x001A400E;

// Image flags.
inline constexpr std::uint32_t kImageFlagsHasAlpha = 0x0002;
// These combine as bits, so an RGB image with alpha has 0x0012.
inline constexpr std::uint32_t kImageFlagsColorSpaceRGB = 0x0010;
inline constexpr std::uint32_t kImageFlagsColorSpaceGRAY = 0x0040;
inline constexpr std::uint32_t kImageFlagsHasRealPixelSize = 0x2000;

enum class ImageType : std::int32_t { Unknown = 0, Bitmap = 1, Metafile = 2 };
// Going by the names, the low two bits count quarter turns and 4 adds the flip: Rotate270FlipX is
// 7, with 7 & 3 = 3 quarter turns and 7 & 4 set.
enum class RotateFlipType : std::int32_t {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
};

// String format values.
inline constexpr std::int32_t kStringFormatFlagsDirectionRightToLeft = 0x0001;
// One bit each, or-ed together: NoWrap | NoClip is 0x5000.
inline constexpr std::int32_t kStringFormatFlagsDirectionVertical = 0x0002;
inline constexpr std::int32_t kStringFormatFlagsNoWrap = 0x1000;
inline constexpr std::int32_t kStringFormatFlagsLineLimit = 0x2000;
inline constexpr std::int32_t kStringFormatFlagsNoClip = 0x4000;
enum class StringAlignment : std::int32_t { Near = 0, Center = 1, Far = 2 };
enum class StringTrimming : std::int32_t {
    None = 0,
    Character = 1,
    Word = 2,
    EllipsisCharacter = 3,
    EllipsisWord = 4,
    EllipsisPath = 5
};
enum class HotkeyPrefix : std::int32_t { None = 0, Show = 1, Hide = 2 };
enum class DigitSubstitute : std::int32_t { User = 0, None = 1, National = 2, Traditional = 3 };
// A run of `length` characters from index `first`: {2, 3} covers indices 2, 3 and 4, and the zero
// default is an empty run.
struct CharacterRange {
    std::int32_t first = 0;
    std::int32_t length = 0;
};

} // namespace lorvane::gfx
