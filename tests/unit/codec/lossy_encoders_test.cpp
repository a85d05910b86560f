// JPEG and WebP files as the system's own decoders (libjpeg-turbo, libwebp) read them back.

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <webp/decode.h>

#include "codec/lossy_encoders.h"

namespace kelvarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A smooth picture with a sharp edge, as photos and screenshots have both.
Bytes gradient(std::uint32_t width, std::uint32_t height, std::uint8_t alpha = 255) {
  Bytes pixels(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[(std::size_t{y} * width + x) * 4];
      // Dividing by width rather than width - 1 keeps the ramp just short of full: at width 97 the
      // last column, x = 96, gives 96 * 255 / 97 = 252.
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = x < width / 2 ? 40 : 220;
      p[3] = alpha;
    }
  }
  return pixels;
}

struct Decoded {
  int width = 0;
  int height = 0;
  Bytes rgba;
};

// manager has to stay the first member: libjpeg hands back only a pointer to it, and jump_on_error
// casts that pointer to the whole struct to reach jump.
struct JpegErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default one ends the process. Jumping back
// into jpeg_read turns a decoding error into a failed expectation instead.
void jump_on_error(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

bool jpeg_read(const Bytes& file, Decoded& out) {
  jpeg_decompress_struct info;
  JpegErrorJump error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jump_on_error;
  // A later longjmp makes setjmp return a second time, with 1, so the branch frees the decoder's
  // memory and reports failure. jump is only valid while jpeg_read is still running.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), file.size());
  jpeg_read_header(&info, TRUE);
  // Set between reading the header, which fills in a default output colour space, and starting
  // decompression, which fixes it. This libjpeg-turbo extension writes four bytes per pixel with
  // alpha 255, so the result lines up with the RGBA input.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgba.resize(std::size_t(out.width) * out.height * 4);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and picks the
    // next row. At width 97, row 2 starts at byte 2 * 97 * 4 = 776.
    JSAMPROW row = &out.rgba[std::size_t(info.output_scanline) * out.width * 4];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

Decoded jpeg_decode(const Bytes& file) {
  Decoded out;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. After a
  // failure the caller still gets out, and its own size checks run on whatever that holds.
  EXPECT_TRUE(jpeg_read(file, out)) << "libjpeg could not read the file";
  return out;
}

Decoded webp_decode(const Bytes& file) {
  Decoded out;
  std::uint8_t* rgba = WebPDecodeRGBA(file.data(), file.size(), &out.width, &out.height);
  EXPECT_NE(rgba, nullptr) << "libwebp could not read the file";
  if (rgba != nullptr) {
    // The decoder's buffer belongs to libwebp, so the pixels are copied out before WebPFree
    // releases it. When decoding fails, rgba stays empty.
    out.rgba.assign(rgba, rgba + std::size_t(out.width) * out.height * 4);
    WebPFree(rgba);
  }
  return out;
}

// Mean absolute difference of the colour channels.
double colour_error(const Bytes& a, const Bytes& b) {
  // A size mismatch or an empty buffer yields an error above every limit used here, and also rules
  // out dividing by a zero count.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Alpha is left out of both the sum and the count, so it cannot dilute the mean: differences
    // of 4, 4, 4 and 0 in one pixel give 4, not 3.
    if (i % 4 == 3) continue;
    sum += std::abs(int(a[i]) - int(b[i]));
    ++count;
  }
  return sum / double(count);
}

TEST(LossyEncoders, JpegReadsBackCloseToTheOriginal) {
  const Bytes pixels = gradient(97, 61);  // odd sizes: partial 4:2:0 blocks at the edges
  Result<Bytes> file = encode_jpeg_rgba8(97, 61, pixels, 90);
  ASSERT_TRUE(file) << file.error();
  ASSERT_GE(file->size(), 4u);
  // FF D8 is the start-of-image marker that opens a JPEG stream.
  EXPECT_EQ((*file)[0], 0xFF);
  EXPECT_EQ((*file)[1], 0xD8);
  const Decoded back = jpeg_decode(*file);
  EXPECT_EQ(back.width, 97);
  EXPECT_EQ(back.height, 61);
  EXPECT_LT(colour_error(back.rgba, pixels), 4.0);
}

TEST(LossyEncoders, WebpReadsBackCloseToTheOriginal) {
  const Bytes pixels = gradient(97, 61);
  Result<Bytes> file = encode_webp_rgba8(97, 61, pixels, 80);
  ASSERT_TRUE(file) << file.error();
  ASSERT_GE(file->size(), 12u);
  EXPECT_EQ(std::string(file->begin(), file->begin() + 4), "RIFF");
  EXPECT_EQ(std::string(file->begin() + 8, file->begin() + 12), "WEBP");
  const Decoded back = webp_decode(*file);
  EXPECT_EQ(back.width, 97);
  EXPECT_EQ(back.height, 61);
  EXPECT_LT(colour_error(back.rgba, pixels), 6.0);
}

TEST(LossyEncoders, QualityIsPassedToTheEncoder) {
  const Bytes pixels = gradient(128, 128);
  for (auto encode : {encode_jpeg_rgba8, encode_webp_rgba8}) {
    Result<Bytes> low = encode(128, 128, pixels, 5);
    Result<Bytes> high = encode(128, 128, pixels, 100);
    ASSERT_TRUE(low && high);
    // An encoder that ignored its quality argument would produce equal sizes. Asking for more than
    // a factor of two makes the check clear of small variations.
    EXPECT_LT(low->size() * 2, high->size());
  }
}

TEST(LossyEncoders, JpegLaysTransparentPixelsOverWhite) {
  // The colours under the zero alpha still vary, with blue at 40 in the left half, so an encoder
  // that merely dropped alpha would fail the limit of 250.
  Bytes pixels = gradient(16, 16, 0);  // fully transparent
  Result<Bytes> file = encode_jpeg_rgba8(16, 16, pixels, 95);
  ASSERT_TRUE(file) << file.error();
  const Decoded back = jpeg_decode(*file);
  ASSERT_EQ(back.rgba.size(), pixels.size());
  for (std::size_t i = 0; i < back.rgba.size(); i += 4) {
    ASSERT_GE(back.rgba[i], 250) << "pixel " << i / 4;
    ASSERT_GE(back.rgba[i + 1], 250) << "pixel " << i / 4;
    ASSERT_GE(back.rgba[i + 2], 250) << "pixel " << i / 4;
  }
}

TEST(LossyEncoders, WebpKeepsAlpha) {
  Bytes pixels = gradient(32, 32);
  // The buffer is 32 * 32 * 4 = 4096 bytes, so stopping at 2048 covers 16 rows of 128 bytes.
  // Starting at 3 and stepping by 4 touches alpha alone.
  for (std::size_t i = 3; i < pixels.size() / 2; i += 4) pixels[i] = 0;  // top half transparent
  Result<Bytes> file = encode_webp_rgba8(32, 32, pixels, 80);
  ASSERT_TRUE(file) << file.error();
  const Decoded back = webp_decode(*file);
  ASSERT_EQ(back.rgba.size(), pixels.size());
  EXPECT_EQ(back.rgba[3], 0);
  EXPECT_EQ(back.rgba.back(), 255);
}

TEST(LossyEncoders, RefusesWhatTheyCannotEncode) {
  const Bytes pixels = gradient(8, 8);
  struct Case {
    const char* what;
    std::uint32_t width, height;
    std::size_t bytes;
    int quality;
    const char* error_begins;
  };
  // Both encoders must give the same message start for each case. The 70000-wide case passes only
  // 256 bytes where 280000 would be needed, so the side limit has to be checked before the buffer
  // length.
  const Case cases[] = {
      {"zero width", 0, 8, pixels.size(), 80, "The image is empty"},
      {"zero height", 8, 0, pixels.size(), 80, "The image is empty"},
      {"short pixels", 8, 8, pixels.size() - 1, 80, "The image's pixels are incomplete"},
      {"quality 0", 8, 8, pixels.size(), 0, "The quality must be 1 to 100"},
      {"quality 101", 8, 8, pixels.size(), 101, "The quality must be 1 to 100"},
      {"side too long", 70000, 1, pixels.size(), 80, "Image too large for "},
  };
  for (const Case& c : cases) {
    // The span shortens the view without copying, so the short case sees 255 of the 256 bytes.
    const std::span<const std::uint8_t> given(pixels.data(), c.bytes);
    for (auto encode : {encode_jpeg_rgba8, encode_webp_rgba8}) {
      Result<Bytes> file = encode(c.width, c.height, given, c.quality);
      ASSERT_FALSE(file) << c.what;
      EXPECT_TRUE(file.error().starts_with(c.error_begins)) << c.what << ": " << file.error();
    }
  }
}

TEST(LossyEncoders, WebpRefusesASideJpegCanHold) {
  // 20000 is within JPEG's 65500 and beyond WebP's 16383: the check is the format's own.
  const Bytes pixels(20000 * 4, 128);
  EXPECT_TRUE(encode_jpeg_rgba8(20000, 1, pixels, 80));
  Result<Bytes> webp = encode_webp_rgba8(20000, 1, pixels, 80);
  ASSERT_FALSE(webp);
  EXPECT_EQ(webp.error(), "Image too large for WebP: 20000 x 1 (at most 16383 pixels a side)");
}

}  // namespace
}  // namespace kelvarn
