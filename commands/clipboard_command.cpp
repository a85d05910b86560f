#include "commands/clipboard_command.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "codec/base64.h"
#include "codec/png_encoder.h"

namespace kelvarn {
namespace {

bool holds_all_pixels(const ClipboardImage& image) {
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;  // cannot overflow
  if (pixels > std::numeric_limits<std::uint64_t>::max() / 4) return false;
  return image.pixels.size() >= pixels * 4;
}

// Base64 needs no escaping, so the JSON string is the text between two quotes, written in place:
// the image's text is by far the largest value the program sends.
std::string json_base64(std::span<const std::uint8_t> png) {
  std::string json;
  json.reserve(base64_encoded_size(png.size()) + 2);
  json.push_back('"');
  base64_encode_append(png, json);
  json.push_back('"');
  return json;
}

}  // namespace

Result<std::string> clipboard_image_json(const ClipboardImage& image) {
  if (!holds_all_pixels(image)) return make_error("Failed to construct image buffer");
  // A screenshot usually arrives as the very PNG a fresh encode would make; encoding its pixels
  // again would take most of the time between the key press and the dialog.
  if (!image.png.empty()) return json_base64(image.png);
  Result<std::vector<std::uint8_t>> png =
      encode_png_rgba8(image.width, image.height, std::span<const std::uint8_t>(image.pixels));
  if (!png) return make_error(png.error());
  return json_base64(*png);
}

void get_clipboard_image(ClipboardReader* reader, Responder responder) {
  if (reader == nullptr) {
    responder.resolve_null();
    return;
  }
  reader->read_image([responder](Result<ClipboardImage> image) mutable {
    if (!image) {
      responder.resolve_null();  // no image, or none readable: nothing to paste
      return;
    }
    try {
      Result<std::string> json = clipboard_image_json(*image);
      if (json) {
        responder.resolve_json(std::move(json).value());
      } else {
        responder.reject(json.error());
      }
    } catch (const std::exception& e) {
      responder.reject(std::string("Failed to encode the clipboard image: ") + e.what());
    }
  });
}

}  // namespace kelvarn
