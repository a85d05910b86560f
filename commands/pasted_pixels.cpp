#include "commands/pasted_pixels.h"

#include <algorithm>
#include <utility>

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

std::optional<RgbaImage> PastedPixels::take_for(std::span<const std::uint8_t> png) {
  std::lock_guard lock(mutex_);
  std::optional<RgbaImage> taken;
  if (!png_.empty() && std::equal(png.begin(), png.end(), png_.begin(), png_.end())) {
    taken = std::move(pixels_);
  }
  png_ = {};
  pixels_ = {};
  return taken;
}

}  // namespace kelvarn
