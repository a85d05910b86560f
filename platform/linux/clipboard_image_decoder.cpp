#include "platform/linux/clipboard_image_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>

#include "codec/dib_decoder.h"
#include "codec/limits.h"
#include "codec/png_signature.h"
#include "platform/clipboard_png.h"
#include "platform/glib_ptr.h"

namespace kelvarn {
namespace {

// Dividing the limit by 4 turns bytes into pixels of four bytes each. Callers pass positive gint
// values, so the product stays below 2^62 and cannot wrap.
bool fits_limit(std::uint64_t width, std::uint64_t height) {
  return width != 0 && height != 0 && width * height <= kMaxDecodedImageBytes / 4;
}

// Refuses hostile dimensions before the loader allocates the picture. A size of zero tells the
// loader to stop there; asked for one pixel instead, the JPEG loader still decoded an eighth of
// the declared size (8188 x 8188 for 65500 x 65500), 200 MB and seconds on the main thread.
struct RefusedSize {
  bool refused = false;
  gint width = 0;
  gint height = 0;
};

// Called from inside the loader's write or close, once the header has given the size. It cannot
// return a failure, so a refusal is left in the RefusedSize for decode_with_pixbuf to find
// afterwards.
void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  if (width > 0 && height > 0 &&
      fits_limit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
    return;
  }
  *static_cast<RefusedSize*>(data) = {true, width, height};
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

Result<RgbaImage> pixbuf_to_rgba(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // The copy below steps by exactly three or four bytes a pixel, so any other layout would be
  // misread or read out of bounds.
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3) || width <= 0 ||
      height <= 0 ||
      !fits_limit(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
    return make_error("The clipboard image has a layout that cannot be read");
  }
  // Rows in a pixbuf may be padded: five RGB pixels take 15 bytes, yet the next row can start at
  // 16. Source and output therefore advance by different strides.
  const std::size_t row_stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const std::uint8_t* source = gdk_pixbuf_read_pixels(pixbuf);
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  image.pixels.resize(row_bytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = source + static_cast<std::size_t>(y) * row_stride;
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * row_bytes;
    if (alpha) {
      // Both sides hold R, G, B, A in that order, so the row goes over unchanged. Copying
      // row_stride bytes instead could run past the end, as the last row may lack its padding.
      std::memcpy(out, in, row_bytes);
      continue;
    }
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 0xFF;
    }
  }
  return image;
}

Result<RgbaImage> decode_with_pixbuf(const std::string& mime_type,
                                     std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return make_error("The clipboard image is empty");
  GError* raw_error = nullptr;
  GObjectPtr<GdkPixbufLoader> loader(
      gdk_pixbuf_loader_new_with_mime_type(mime_type.c_str(), &raw_error));
  GErrorPtr open_error(raw_error);
  if (!loader) return make_error("The clipboard image format " + mime_type + " cannot be read");

  RefusedSize too_big;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &too_big);
  raw_error = nullptr;
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw_error);
  GErrorPtr write_error(raw_error);
  // Closed even after a failed write: a loader dropped unclosed complains.
  raw_error = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), &raw_error);
  GErrorPtr close_error(raw_error);

  if (too_big.refused) {
    return image_too_large(too_big.width, too_big.height);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!written || !closed || pixbuf == nullptr) {
    const GError* reason = write_error ? write_error.get() : close_error.get();
    return make_error(std::string("The clipboard image cannot be decoded: ") +
                      (reason != nullptr ? reason->message : "no picture"));
  }
  return pixbuf_to_rgba(pixbuf);
}

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view prefix) {
  return bytes.size() >= at + prefix.size() &&
         std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

bool offers(std::span<const std::string> offered, std::string_view name) {
  return std::find(offered.begin(), offered.end(), name) != offered.end();
}

}  // namespace

bool has_png_signature(std::span<const std::uint8_t> bytes) {
  // The size test comes first so that memcmp never reads past a short input.
  return bytes.size() >= sizeof kPngSignature &&
         std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::optional<ClipboardImageTarget> image_target_of_bytes(std::span<const std::uint8_t> bytes) {
  using Kind = ClipboardImageKind;
  if (has_png_signature(bytes)) return ClipboardImageTarget{"image/png", Kind::Png};
  if (starts_with(bytes, 0, "BM")) return ClipboardImageTarget{"image/bmp", Kind::Bmp};
  if (starts_with(bytes, 0, "\xFF\xD8\xFF"))
    return ClipboardImageTarget{"image/jpeg", Kind::Pixbuf};
  if (starts_with(bytes, 0, "GIF87a") || starts_with(bytes, 0, "GIF89a")) {
    return ClipboardImageTarget{"image/gif", Kind::Pixbuf};
  }
  if (starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP")) {
    return ClipboardImageTarget{"image/webp", Kind::Pixbuf};
  }
  if (starts_with(bytes, 0, std::string_view("II*\0", 4)) ||
      starts_with(bytes, 0, std::string_view("MM\0*", 4))) {
    return ClipboardImageTarget{"image/tiff", Kind::Pixbuf};
  }
  return std::nullopt;
}

std::vector<std::string> pixbuf_readable_types() {
  std::vector<std::string> types;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* item = formats; item != nullptr; item = item->next) {
    auto* format = static_cast<GdkPixbufFormat*>(item->data);
    if (gdk_pixbuf_format_is_disabled(format)) continue;
    gchar** mime_types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** type = mime_types; type != nullptr && *type != nullptr; ++type) {
      types.emplace_back(*type);
    }
    g_strfreev(mime_types);
  }
  // Frees the list alone; the formats it points to belong to gdk-pixbuf.
  g_slist_free(formats);
  return types;
}

std::optional<ClipboardImageTarget> pick_image_target(std::span<const std::string> offered,
                                                      std::span<const std::string> readable) {
  if (offers(offered, "image/png"))
    return ClipboardImageTarget{"image/png", ClipboardImageKind::Png};
  // The program's own decoder, within its limits: GdkPixbuf's BMP loader allocates whatever the
  // file's header claims (4 GB for a header of 70 bytes) before any size can be refused.
  for (const char* bmp : {"image/bmp", "image/x-bmp", "image/x-MS-bmp"}) {
    if (offers(offered, bmp)) return ClipboardImageTarget{bmp, ClipboardImageKind::Bmp};
  }
  for (const std::string& name : offered) {
    if (name.starts_with("image/") && offers(readable, name)) {
      return ClipboardImageTarget{name, ClipboardImageKind::Pixbuf};
    }
  }
  return std::nullopt;
}

Result<ClipboardImage> decode_clipboard_image(const ClipboardImageTarget& target,
                                              std::span<const std::uint8_t> bytes, PixelNeed need) {
  switch (target.kind) {
    case ClipboardImageKind::Png:
      if (!has_png_signature(bytes)) return make_error(std::string(kPngEntryNotPng));
      return need == PixelNeed::UnlessFileKept ? read_clipboard_png_to_save(bytes)
                                               : read_clipboard_png(bytes);
    case ClipboardImageKind::Bmp:
      return pixels_only(decode_bmp_file_rgba8(bytes));
    case ClipboardImageKind::Pixbuf:
      return pixels_only(decode_with_pixbuf(target.name, bytes));
    case ClipboardImageKind::FromBytes:
      if (std::optional<ClipboardImageTarget> named = image_target_of_bytes(bytes)) {
        return decode_clipboard_image(*named, bytes, need);
      }
      return make_error("The " + target.name + " entry is not a picture");
  }
  return make_error("The clipboard image kind is unknown");
}

}  // namespace kelvarn
