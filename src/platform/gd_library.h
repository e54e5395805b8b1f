#pragma once
// libgd, with which the catalogue service draws its captcha and the desktop client writes GIF
// pictures, both now and then. On Linux it is loaded on its first use instead of being linked:
// linked, it was loaded with everything it pulls in (the HEIF and AVIF codecs among them) at
// every start of the client, 25–30 ms before the first line of main. The Windows build links it
// statically (scripts/windows/build-dependencies); there the table holds its functions.
#include <gd.h>
#include <gdfontg.h>

// The functions of libgd the program calls.
#define LORVANE_GD_FUNCTIONS(X)                                                                                        \
    X(gdImageCreate)                                                                                                   \
    X(gdImageCreateTrueColor)                                                                                          \
    X(gdImageCreatePaletteFromTrueColor)                                                                               \
    X(gdImageDestroy)                                                                                                  \
    X(gdImageColorAllocate)                                                                                            \
    X(gdImageColorTransparent)                                                                                         \
    X(gdImageSaveAlpha)                                                                                                \
    X(gdImageAlphaBlending)                                                                                            \
    X(gdImageSetPixel)                                                                                                 \
    X(gdImageLine)                                                                                                     \
    X(gdImageFilledRectangle)                                                                                          \
    X(gdImageChar)                                                                                                     \
    X(gdFontGetGiant)                                                                                                  \
    X(gdImagePngPtr)                                                                                                   \
    X(gdImageGifPtr)                                                                                                   \
    X(gdImageBmpPtr)                                                                                                   \
    X(gdImageJpegPtr)                                                                                                  \
    X(gdFree)

namespace lorvane::platform {

struct GdFunctions {
#define LORVANE_GD_MEMBER(name) decltype(&::name) name = nullptr;
    LORVANE_GD_FUNCTIONS(LORVANE_GD_MEMBER)
#undef LORVANE_GD_MEMBER
};

// libgd's functions, loaded on the first call (from any thread); nullptr when libgd cannot be
// loaded or lacks one of them.
const GdFunctions *gd();

} // namespace lorvane::platform
