/*
 * Makes small RGBA pictures and turns them into two bitmap layouts by appending headers and then
 * pixel rows to a byte vector. The pictures hold R, G, B, A from the top row down, while the
 * bitmaps hold B, G, R from the bottom row up, so both encoders swap channels and walk the rows
 * backwards.
 */
#include "test_images.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

namespace kelvarn::windows_test {
namespace {

// Copies the object's bytes as they lie in memory, so T must be trivially copyable and its layout,
// padding included, must be the one the format wants.
template <class T>
void append(std::vector<std::uint8_t>& out, const T& value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

// For a width of 3, x 1 and y 1 give (1 * 3 + 1) * 4 = 16, where the pattern holds 200, 100, 50,
// 64.
const std::uint8_t* pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

}  // namespace

RgbaImage translucent_pattern() {
  return RgbaImage{3, 2, {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,
                          10,  20, 30, 255, 200, 100, 50, 64,  255, 255, 255, 255}};
}

RgbaImage opaque_pattern() {
  RgbaImage image = translucent_pattern();
  // Alpha is the fourth byte of each pixel, hence the start at 3.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

std::vector<std::uint8_t> dibv5_of(const RgbaImage& image) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  header.bV5Height = static_cast<LONG>(image.height);
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_RGB;
  header.bV5SizeImage = image.width * image.height * 4;
  header.bV5AlphaMask = 0xFF000000;
  header.bV5CSType = 0x73524742;  // LCS_sRGB, "sRGB"
  std::vector<std::uint8_t> dib;
  append(dib, header);
  // The test comes before the decrement, so the unsigned row reaches 0 without wrapping: a height
  // of 2 gives rows 1 and 0.
  for (std::uint32_t row = image.height; row-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = pixel(image, x, row);
      dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return dib;
}

std::vector<std::uint8_t> bmp_file_of(const RgbaImage& image) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 3 needs 9, so the stride is 12 and
  // each row ends in 3 zero bytes.
  const std::uint32_t stride = (image.width * 3 + 3) / 4 * 4;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = static_cast<LONG>(image.width);
  info.biHeight = static_cast<LONG>(image.height);
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = stride * image.height;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<std::uint8_t> bmp;
  append(bmp, file);
  append(bmp, info);
  for (std::uint32_t row = image.height; row-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = pixel(image, x, row);
      bmp.insert(bmp.end(), {p[2], p[1], p[0]});
    }
    bmp.resize(bmp.size() + (stride - image.width * 3), 0);
  }
  return bmp;
}

void expect_same_image(const Result<ClipboardImage>& decoded, const RgbaImage& expected) {
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, expected.width);
  EXPECT_EQ(decoded->height, expected.height);
  EXPECT_EQ(decoded->pixels, expected.pixels);
}

}  // namespace kelvarn::windows_test
