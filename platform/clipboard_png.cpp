#include "platform/clipboard_png.h"

#include <optional>
#include <utility>
#include <vector>

#include "codec/png_bare_rgba.h"
#include "codec/png_decoder.h"
#include "codec/png_fast_decoder.h"

namespace kelvarn {

Result<ClipboardImage> read_clipboard_png(std::span<const std::uint8_t> bytes) {
  Result<RgbaImage> decoded = decode_png_rgba8(bytes);
  if (!decoded) return decoded.failure();
  std::vector<std::uint8_t> file = bare_rgba_png(bytes).value_or(std::vector<std::uint8_t>{});
  return ClipboardImage{std::move(decoded).value(), std::move(file)};
}

Result<ClipboardImage> read_clipboard_png_to_save(std::span<const std::uint8_t> bytes) {
  // The cut-down file is cheap to make; the check inflates the image data but makes no pixels.
  std::optional<std::vector<std::uint8_t>> file = bare_rgba_png(bytes);
  if (!file) return read_clipboard_png(bytes);
  std::optional<PngSize> size = check_png_rgba8_fast(bytes);
  // A failed quick check is not the final word; the full decoder judges the original bytes again.
  if (!size) return read_clipboard_png(bytes);
  ClipboardImage image;
  image.width = size->width;
  image.height = size->height;
  image.png = std::move(*file);
  return image;
}

Result<ClipboardImage> pixels_only(Result<RgbaImage> decoded) {
  if (!decoded) return decoded.failure();
  return ClipboardImage{std::move(decoded).value(), {}};
}

}  // namespace kelvarn
