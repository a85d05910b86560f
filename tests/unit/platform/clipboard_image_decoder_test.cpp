// What the clipboard owner sends, turned into pixels; GdkPixbuf only, no display.

#include "platform/linux/clipboard_image_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/png_chunk_writer.h"
#include "codec/png_decoder.h"
#include "codec/png_encoder.h"

namespace kelvarn {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

struct PickCase {
  std::vector<std::string> offered;
  std::optional<std::string> picked;
  ClipboardImageKind kind;
};

TEST(PickImageTarget, PrefersPngThenBmpThenWhatPixbufReads) {
  const std::vector<std::string> readable = {"image/png",      "image/bmp",  "image/x-bmp",
                                             "image/x-MS-bmp", "image/jpeg", "image/gif"};
  const std::vector<PickCase> cases = {
      {{"TARGETS", "UTF8_STRING", "image/bmp", "image/png"}, "image/png", ClipboardImageKind::Png},
      {{"image/jpeg", "image/bmp"}, "image/bmp", ClipboardImageKind::Bmp},
      // BMP under its other names is read by the program's own decoder too.
      {{"image/jpeg", "image/x-bmp"}, "image/x-bmp", ClipboardImageKind::Bmp},
      {{"image/x-MS-bmp", "image/gif"}, "image/x-MS-bmp", ClipboardImageKind::Bmp},
      {{"TARGETS", "image/webp", "image/gif", "image/jpeg"},
       "image/gif",
       ClipboardImageKind::Pixbuf},
      {{"TARGETS", "UTF8_STRING", "STRING", "text/plain"}, std::nullopt, ClipboardImageKind::Png},
      {{"image/x-unknown", "IMAGE/PNG", "image/png "}, std::nullopt, ClipboardImageKind::Png},
      {{}, std::nullopt, ClipboardImageKind::Png},
  };
  for (const PickCase& c : cases) {
    const auto target = pick_image_target(c.offered, readable);
    ASSERT_EQ(target.has_value(), c.picked.has_value());
    if (!target) continue;
    EXPECT_EQ(target->name, *c.picked);
    EXPECT_EQ(target->kind, c.kind);
  }
}

TEST(PixbufReadableTypes, IncludesPng) {
  const std::vector<std::string> types = pixbuf_readable_types();
  EXPECT_NE(std::find(types.begin(), types.end(), "image/png"), types.end());
}

TEST(DecodeClipboardImage, APngEntryThatIsNotAPngFails) {
  const ClipboardImageTarget png{"image/png", ClipboardImageKind::Png};
  for (const std::string& text : {std::string("just some text on the clipboard"), std::string(),
                                  std::string("\x89PNG\r\n\x1A", 7)}) {
    Result<ClipboardImage> image = decode_clipboard_image(png, bytes_of(text));
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), "The clipboard's PNG entry is not a PNG file");
  }
  // The signature alone is not enough: the decoder's own failure comes through.
  Result<ClipboardImage> damaged =
      decode_clipboard_image(png, bytes_of(std::string("\x89PNG\r\n\x1A\nrest", 12)));
  EXPECT_FALSE(damaged.ok());
}

TEST(DecodeClipboardImage, ABmpFileIsReadTopDown) {
  // 1 x 2, 24 bits, bottom-up: the first row in the file is the bottom one.
  const std::vector<std::uint8_t> bmp = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x20, 0x10, 0,  // bottom pixel, BGR +
                                                       // padding
      0x03, 0x02, 0x01, 0,                             // top pixel
  };
  Result<ClipboardImage> image =
      decode_clipboard_image({"image/bmp", ClipboardImageKind::Bmp}, bmp);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 1u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->pixels,
            (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0xFF, 0x10, 0x20, 0x30, 0xFF}));
}

// A PNG file that claims the given size and holds an empty stream of image data.
std::vector<std::uint8_t> png_claiming(std::uint32_t width, std::uint32_t height) {
  const std::vector<std::uint8_t> ihdr = {static_cast<std::uint8_t>(width >> 24),
                                          static_cast<std::uint8_t>(width >> 16),
                                          static_cast<std::uint8_t>(width >> 8),
                                          static_cast<std::uint8_t>(width),
                                          static_cast<std::uint8_t>(height >> 24),
                                          static_cast<std::uint8_t>(height >> 16),
                                          static_cast<std::uint8_t>(height >> 8),
                                          static_cast<std::uint8_t>(height),
                                          8,
                                          6,
                                          0,
                                          0,
                                          0};
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::vector<std::uint8_t> idat = {0x78, 0x01, 0x03, 0x00};
  file.resize(file.size() + ihdr.size() + idat.size() + kPngChunkOverhead * 3);
  std::uint8_t* end = write_png_chunk(file.data() + 8, "IHDR", ihdr);
  end = write_png_chunk(end, "IDAT", idat);
  write_png_chunk(end, "IEND", {});
  return file;
}

// Readers tell an image over the decoders' limit from a damaged one by its code, whichever way
// the image is read; a damaged one has no such code.
TEST(DecodeClipboardImage, AnImageOverTheLimitIsCodedAsTooLargeOnEveryPath) {
  // 100000 x 100000 pixels, 24 bits, no pixel data.
  const std::vector<std::uint8_t> huge_bmp = {
      'B',  'M',  54,   0, 0,    0,    0,    0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
      0xA0, 0x86, 0x01, 0, 0xA0, 0x86, 0x01, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
      0,    0,    0,    0, 0,    0,    0,    0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
  const std::vector<std::uint8_t> huge_png = png_claiming(100000, 100000);
  struct Case {
    const char* what;
    ClipboardImageTarget target;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"PNG entry", {"image/png", ClipboardImageKind::Png}, huge_png},
      {"BMP entry", {"image/bmp", ClipboardImageKind::Bmp}, huge_bmp},
      {"unnamed PNG bytes", {"application/octet-stream", ClipboardImageKind::FromBytes}, huge_png},
      {"unnamed BMP bytes", {"application/octet-stream", ClipboardImageKind::FromBytes}, huge_bmp},
      {"PNG through pixbuf", {"image/png", ClipboardImageKind::Pixbuf}, huge_png},
  };
  for (const Case& c : cases) {
    for (const PixelNeed need : {PixelNeed::Always, PixelNeed::UnlessFileKept}) {
      Result<ClipboardImage> image = decode_clipboard_image(c.target, c.bytes, need);
      ASSERT_FALSE(image.ok()) << c.what;
      EXPECT_EQ(image.code(), ErrorCode::image_too_large) << c.what << ": " << image.error();
      EXPECT_TRUE(image.error().starts_with("Image too large: "))
          << c.what << ": " << image.error();
    }
  }
  Result<ClipboardImage> damaged =
      decode_clipboard_image({"image/png", ClipboardImageKind::Png}, png_claiming(2, 2));
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.code(), ErrorCode::failed) << damaged.error();
}

// A small picture saved by GdkPixbuf itself in the given format.
std::vector<std::uint8_t> saved_by_pixbuf(const char* format, bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, 3, 2);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      guchar* p = data + y * stride + x * channels;
      p[0] = static_cast<guchar>(40 * x);
      p[1] = static_cast<guchar>(100 * y);
      p[2] = 200;
      if (alpha) p[3] = static_cast<guchar>(255 - 60 * x);
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
  g_object_unref(pixbuf);
  std::vector<std::uint8_t> bytes;
  if (saved) bytes.assign(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

TEST(DecodeClipboardImage, OtherFormatsGoThroughPixbufAsRgba8) {
  struct Case {
    const char* format;
    const char* mime;
    bool alpha;
  };
  int decoded = 0;
  for (const Case& c : {Case{"tiff", "image/tiff", false}, Case{"bmp", "image/x-bmp", false},
                        Case{"png", "image/png", true}}) {
    const std::vector<std::uint8_t> bytes = saved_by_pixbuf(c.format, c.alpha);
    if (bytes.empty()) continue;  // this machine's GdkPixbuf cannot write it
    Result<ClipboardImage> image =
        decode_clipboard_image({c.mime, ClipboardImageKind::Pixbuf}, bytes);
    ASSERT_TRUE(image.ok()) << c.mime << ": " << image.error();
    ASSERT_EQ(image->width, 3u);
    ASSERT_EQ(image->height, 2u);
    ASSERT_EQ(image->pixels.size(), 24u);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const std::uint8_t* p = image->pixels.data() + (y * 3 + x) * 4;
        EXPECT_EQ(p[0], 40 * x);
        EXPECT_EQ(p[1], 100 * y);
        EXPECT_EQ(p[2], 200);
        EXPECT_EQ(p[3], c.alpha ? 255 - 60 * x : 255);
      }
    }
    ++decoded;
  }
  EXPECT_GT(decoded, 0);
}

// A screenshot's PNG is already what the paste hands on, so it is kept instead of being encoded
// again; any other PNG is not kept, and neither is one whose image data does not decode.
TEST(DecodeClipboardImage, APngEntryKeepsItsFileOnlyWhenItIsRgba8AndDecodes) {
  const ClipboardImageTarget png{"image/png", ClipboardImageKind::Png};
  const std::vector<std::uint8_t> rgba = saved_by_pixbuf("png", true);
  const std::vector<std::uint8_t> rgb = saved_by_pixbuf("png", false);
  ASSERT_FALSE(rgba.empty());
  ASSERT_FALSE(rgb.empty());

  Result<ClipboardImage> kept = decode_clipboard_image(png, rgba);
  ASSERT_TRUE(kept.ok()) << kept.error();
  ASSERT_FALSE(kept->png.empty());
  Result<RgbaImage> again = decode_png_rgba8(kept->png);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->pixels, kept->pixels);
  EXPECT_EQ(kept->pixels[3], 255);
  EXPECT_EQ(kept->pixels[7], 195);  // the second pixel's alpha

  Result<ClipboardImage> converted = decode_clipboard_image(png, rgb);
  ASSERT_TRUE(converted.ok()) << converted.error();
  EXPECT_TRUE(converted->png.empty());
  EXPECT_EQ(converted->pixels.size(), 24u);

  // Image data that fails to inflate, in a chunk whose checksum is right.
  std::vector<std::uint8_t> pixels(32 * 32 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * i >> 3);
  Result<std::vector<std::uint8_t>> file = encode_png_rgba8(32, 32, pixels);
  ASSERT_TRUE(file.ok()) << file.error();
  constexpr std::size_t kIdat = 33;  // signature and IHDR come first
  const std::size_t length = (std::size_t{(*file)[kIdat + 2]} << 8) | (*file)[kIdat + 3];
  ASSERT_EQ(std::string(file->begin() + kIdat + 4, file->begin() + kIdat + 8), "IDAT");
  std::vector<std::uint8_t> data(file->begin() + kIdat + 8, file->begin() + kIdat + 8 + length);
  for (std::size_t i = 2; i < data.size(); i += 3) data[i] ^= 0x5A;  // the zlib header stays
  write_png_chunk(file->data() + kIdat, "IDAT", data);
  EXPECT_FALSE(decode_clipboard_image(png, *file).ok());
}

// A read for saving keeps the same file but makes no pixels for it; a file that is not kept is
// decoded as for any other use, and a damaged one is refused all the same.
TEST(DecodeClipboardImage, AReadForSavingLeavesOutOnlyThePixelsOfAKeptFile) {
  const ClipboardImageTarget png{"image/png", ClipboardImageKind::Png};
  const std::vector<std::uint8_t> rgba = saved_by_pixbuf("png", true);
  const std::vector<std::uint8_t> rgb = saved_by_pixbuf("png", false);
  std::vector<std::uint8_t> damaged = rgba;
  damaged[damaged.size() - 20] ^= 0x21;  // inside the image data, so its checksum fails
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    bool pixels_left_out;
  };
  const Case cases[] = {{"rgba", rgba, true}, {"rgb", rgb, false}, {"damaged", damaged, false}};
  for (const Case& c : cases) {
    const Result<ClipboardImage> shown = decode_clipboard_image(png, c.bytes);
    const Result<ClipboardImage> saved =
        decode_clipboard_image(png, c.bytes, PixelNeed::UnlessFileKept);
    ASSERT_EQ(saved.ok(), shown.ok()) << c.name;
    if (!shown.ok()) {
      EXPECT_EQ(saved.error(), shown.error()) << c.name;
      continue;
    }
    EXPECT_EQ(saved->width, shown->width) << c.name;
    EXPECT_EQ(saved->height, shown->height) << c.name;
    EXPECT_EQ(saved->png, shown->png) << c.name;
    EXPECT_EQ(saved->pixels.empty(), c.pixels_left_out) << c.name;
    if (!c.pixels_left_out) {
      EXPECT_EQ(saved->pixels, shown->pixels) << c.name;
    }
  }
}

TEST(DecodeClipboardImage, PixbufRefusesHostileBytes) {
  // A GIF whose screen claims 65535 x 65535 pixels, then nothing sensible.
  const std::vector<std::uint8_t> huge_gif = {
      'G', 'I', 'F', '8',  '9',  'a',  0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0, ',', 0,
      0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0,    2,    2,    0x44, 0x01, 0, ';'};
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {}, bytes_of("plain text, not a picture"), huge_gif, std::vector<std::uint8_t>(4096, 0xFF)};
  for (const char* mime : {"image/gif", "image/jpeg", "image/tiff", "image/x-no-such-format"}) {
    for (const auto& bytes : inputs) {
      Result<ClipboardImage> image =
          decode_clipboard_image({mime, ClipboardImageKind::Pixbuf}, bytes);
      EXPECT_FALSE(image.ok()) << mime << " accepted " << bytes.size() << " bytes";
    }
  }
}

// Bytes under a target that does not name their format are decoded as what they start like,
// whatever the target's name says; bytes that start like no picture are refused.
TEST(DecodeClipboardImage, UnnamedBytesAreReadAsWhatTheirSignatureSays) {
  const ClipboardImageTarget unnamed{"application/octet-stream", ClipboardImageKind::FromBytes};
  int decoded = 0;
  for (const char* format : {"png", "jpeg", "bmp", "tiff"}) {
    const std::vector<std::uint8_t> bytes = saved_by_pixbuf(format, false);
    if (bytes.empty()) continue;  // this machine's GdkPixbuf cannot write it
    ASSERT_TRUE(image_target_of_bytes(bytes).has_value()) << format;
    Result<ClipboardImage> image = decode_clipboard_image(unnamed, bytes);
    ASSERT_TRUE(image.ok()) << format << ": " << image.error();
    EXPECT_EQ(image->width, 3u) << format;
    EXPECT_EQ(image->height, 2u) << format;
    ++decoded;
  }
  EXPECT_GE(decoded, 2);

  const std::vector<std::uint8_t> png = saved_by_pixbuf("png", true);
  const Result<ClipboardImage> from_png = decode_clipboard_image(unnamed, png);
  const Result<ClipboardImage> as_png =
      decode_clipboard_image({"image/png", ClipboardImageKind::Png}, png);
  ASSERT_TRUE(from_png.ok() && as_png.ok());
  EXPECT_EQ(from_png->pixels, as_png->pixels);

  std::vector<std::uint8_t> cut = png;
  cut.resize(cut.size() / 2);
  for (const std::vector<std::uint8_t>& bytes :
       {bytes_of("https://pictures.invalid/cat.png"), std::vector<std::uint8_t>{}, bytes_of("BM"),
        bytes_of("GIF89a"), bytes_of("RIFF\x10\0\0\0WEBP"), cut}) {
    EXPECT_FALSE(decode_clipboard_image(unnamed, bytes).ok()) << bytes.size() << " bytes";
  }
  EXPECT_EQ(decode_clipboard_image(unnamed, bytes_of("<html>")).error(),
            "The application/octet-stream entry is not a picture");
}

TEST(ImageTargetOfBytes, NamesTheFormatFromTheSignatureOnly) {
  struct Case {
    std::string bytes;
    std::optional<std::string> name;
    ClipboardImageKind kind;
  };
  const std::vector<Case> cases = {
      {std::string("\x89PNG\r\n\x1A\nrest", 12), "image/png", ClipboardImageKind::Png},
      {"BM rest", "image/bmp", ClipboardImageKind::Bmp},
      {"\xFF\xD8\xFF\xE0", "image/jpeg", ClipboardImageKind::Pixbuf},
      {"GIF87a", "image/gif", ClipboardImageKind::Pixbuf},
      {"RIFF1234WEBPVP8 ", "image/webp", ClipboardImageKind::Pixbuf},
      {std::string("II*\0", 4), "image/tiff", ClipboardImageKind::Pixbuf},
      {std::string("MM\0*", 4), "image/tiff", ClipboardImageKind::Pixbuf},
      {std::string("\x89PNG\r\n\x1A", 7), std::nullopt, {}},
      {"RIFF1234WAVE", std::nullopt, {}},
      {"GIF90a", std::nullopt, {}},
      {"B", std::nullopt, {}},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", std::nullopt, {}},
      {"", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const std::optional<ClipboardImageTarget> target = image_target_of_bytes(bytes_of(c.bytes));
    ASSERT_EQ(target.has_value(), c.name.has_value()) << c.bytes;
    if (!target) continue;
    EXPECT_EQ(target->name, *c.name);
    EXPECT_EQ(target->kind, c.kind) << c.bytes;
  }
}

}  // namespace
}  // namespace kelvarn
