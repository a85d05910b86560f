#include "commands/pasted_pixels.h"

#include <algorithm>
#include <string>
#include <utility>

#include "codec/base64.h"

namespace kelvarn {

void PastedPixels::keep(std::vector<std::uint8_t> png, RgbaImage pixels) {
  std::lock_guard lock(mutex_);
  png_ = std::move(png);
  pixels_ = std::move(pixels);
}

void PastedPixels::forget() {
  std::lock_guard lock(mutex_);
  png_ = {};
  pixels_ = {};
}

namespace {

// Whether `text` is the base64 of `bytes`, encoding a slice at a time into one small buffer.
bool is_base64_of(std::string_view text, std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || text.size() != base64_encoded_size(bytes.size())) return false;
  constexpr std::size_t kSlice = 3 * 8192;  // whole groups, so slices encode without padding
  std::string encoded;
  encoded.reserve(base64_encoded_size(kSlice));
  std::size_t at = 0;
  for (std::size_t done = 0; done < bytes.size(); done += kSlice) {
    encoded.clear();
    base64_encode_append(bytes.subspan(done, std::min(kSlice, bytes.size() - done)), encoded);
    if (text.compare(at, encoded.size(), encoded) != 0) return false;
    at += encoded.size();
  }
  return true;
}

}  // namespace

std::optional<RgbaImage> PastedPixels::take_for_base64(std::string_view text) {
  std::lock_guard lock(mutex_);
  std::optional<RgbaImage> taken;
  if (is_base64_of(text, png_)) taken = std::move(pixels_);
  png_ = {};
  pixels_ = {};
  return taken;
}

}  // namespace kelvarn
