#include "commands/clipboard_command.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "codec/base64.h"
#include "codec/limits.h"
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
  // A screenshot usually arrives as the very PNG a fresh encode would make; encoding its pixels
  // again would take most of the time between the key press and the dialog.
  if (!image.png.empty()) return json_base64(image.png);
  Result<std::vector<std::uint8_t>> png = encode_clipboard_pixels(image);
  if (!png) return png.failure();
  return json_base64(*png);
}

Result<std::vector<std::uint8_t>> encode_clipboard_pixels(const ClipboardImage& image) {
  if (!holds_all_pixels(image)) return make_error("Failed to construct image buffer");
  return encode_png_rgba8(image.width, image.height, std::span<const std::uint8_t>(image.pixels));
}

namespace {

// Answers a read: the image's text, or the failure as `on_failure` says.
template <class OnFailure>
void answer_read(ClipboardReader* reader, Responder responder, OnFailure on_failure) {
  if (reader == nullptr) {
    responder.resolve_null();
    return;
  }
  reader->read_image([responder, on_failure](Result<ClipboardImage> image) mutable {
    if (!image) {
      on_failure(image.failure(), responder);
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

}  // namespace

void get_clipboard_image(ClipboardReader* reader, Responder responder) {
  // No image, or none readable: nothing to paste.
  answer_read(reader, std::move(responder),
              [](const Error&, Responder& reply) { reply.resolve_null(); });
}

ClipboardFailure clipboard_failure(ErrorCode reader_code) {
  switch (reader_code) {
    case ErrorCode::nothing_on_clipboard:
    case ErrorCode::no_clipboard:
    case ErrorCode::timed_out:
      return ClipboardFailure::NothingToTake;
    case ErrorCode::image_too_large:
      return ClipboardFailure::TooLarge;
    case ErrorCode::failed:
    case ErrorCode::too_much_data:
    case ErrorCode::unusable_item:
    case ErrorCode::cancelled:
      break;
  }
  return ClipboardFailure::Damaged;
}

void take_clipboard_image(ClipboardReader* reader, Responder responder) {
  answer_read(reader, std::move(responder), [](const Error& error, Responder& reply) {
    switch (clipboard_failure(error.code)) {
      case ClipboardFailure::NothingToTake:
        reply.resolve_null();
        return;
      case ClipboardFailure::TooLarge:
        reply.reject(std::string(kClipboardImageTooLarge));
        return;
      case ClipboardFailure::Damaged:
        reply.reject(std::string(kClipboardImageDamaged));
        return;
    }
  });
}

}  // namespace kelvarn
