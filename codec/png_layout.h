#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvarn {

// Where the pieces of a PNG in the common screenshot form lie: 8-bit RGB or RGBA, not
// interlaced, no tRNS. The spans point into the bytes the layout was read from.
struct PngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t channels = 0;                         // 3 for RGB, 4 for RGBA
  std::span<const std::uint8_t> ihdr;               // the header chunk's 13 data bytes
  std::vector<std::span<const std::uint8_t>> idat;  // each image data chunk's data, in order
};

// Reads the layout of a file in that form: signature, header first, every chunk's CRC right,
// image data chunks contiguous, ending with IEND, within the decoded-size limit. nullopt for any
// other file and any file with a fault, so that the general decoder decides and words the error.
std::optional<PngLayout> read_plain_png_layout(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
