#pragma once
// convert_image_bytes: re-encodes a picture (any format Qt decodes) as BMP, JPEG, GIF, TIFF
// or PNG. The captcha is shown after re-encoding as JPEG.
#include "text/text.h"

namespace lorvane::signin {

// ImageFormatCode: 1 BMP, 2 JPEG, 3 GIF, 4 TIFF, 5 PNG.
inline constexpr int kImageBmp = 1;
inline constexpr int kImageJpeg = 2;
inline constexpr int kImageGif = 3;
inline constexpr int kImageTiff = 4;
inline constexpr int kImagePng = 5;

// ".bmp", ".jpg", ".gif", ".tiff", ".png"; empty for any other code.
std::string_view image_extension(int format);

// True when an encoded result was produced; then `output` (when given) receives it, and when
// `file_name` (GBK) is not blank the result is also written to that file, with the format's
// extension appended unless the name already ends with it (ignoring case); a failed file
// write does not change the result. `image` shorter than 3 bytes, bytes that do not decode
// and codes outside 1 to 5 give false and leave `output` untouched. With `flatten_on_white`
// the picture is drawn on opaque white first.
bool convert_image_bytes(std::string_view image, int format, std::string_view file_name = {}, Bytes *output = nullptr,
                         bool flatten_on_white = false);

} // namespace lorvane::signin
