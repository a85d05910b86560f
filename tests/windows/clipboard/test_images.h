#pragma once

// Small pictures with known pixels, in the forms the clipboard carries them.

#include <cstdint>
#include <vector>

#include "codec/rgba_image.h"
#include "common/result.h"
#include "platform/clipboard_reader.h"

namespace kelvarn::windows_test {

// 3 x 2 pixels, every alpha value different: opaque, half, clear (with colour), quarter.
RgbaImage translucent_pattern();

// The same picture with every pixel opaque.
RgbaImage opaque_pattern();

// A version-5 bitmap (no file header): 32 bits, BI_RGB, bottom-up, alpha mask 0xFF000000.
std::vector<std::uint8_t> dibv5_of(const RgbaImage& image);

// A BMP file: 14-byte file header, 40-byte info header, 24 bits, bottom-up (alpha dropped).
std::vector<std::uint8_t> bmp_file_of(const RgbaImage& image);

// A test expectation: the decoding succeeded and gave exactly these pixels.
void expect_same_image(const Result<ClipboardImage>& decoded, const RgbaImage& expected);

}  // namespace kelvarn::windows_test
