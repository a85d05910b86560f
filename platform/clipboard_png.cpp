#include "platform/clipboard_png.h"

#include <utility>
#include <vector>

#include "codec/png_bare_rgba.h"
#include "codec/png_decoder.h"

namespace kelvarn {

Result<ClipboardImage> read_clipboard_png(std::span<const std::uint8_t> bytes) {
  Result<RgbaImage> decoded = decode_png_rgba8(bytes);
  if (!decoded) return Error{decoded.error()};
  std::vector<std::uint8_t> file = bare_rgba_png(bytes).value_or(std::vector<std::uint8_t>{});
  return ClipboardImage{std::move(decoded).value(), std::move(file)};
}

Result<ClipboardImage> pixels_only(Result<RgbaImage> decoded) {
  if (!decoded) return Error{decoded.error()};
  return ClipboardImage{std::move(decoded).value(), {}};
}

}  // namespace kelvarn
