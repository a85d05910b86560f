#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvarn {

// The file cut down to what the encoder writes: signature, IHDR, the image data chunks as they
// are, IEND. Only for an intact, non-interlaced 8-bit RGBA file (see read_plain_png_layout);
// nullopt for any other. Ancillary chunks (texts, colour profiles, times) are left out, as a
// fresh encode of the decoded pixels leaves them out. It does not inflate the image data: use it
// on a file that has decoded cleanly.
std::optional<std::vector<std::uint8_t>> bare_rgba_png(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
