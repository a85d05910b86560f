/*
 * Rebuilds an RGBA PNG without decompressing it: the parsed layout supplies views of the header
 * and image data, and these are written out again as chunks with newly computed CRCs.
 */
#include "codec/png_bare_rgba.h"

#include <algorithm>
#include <iterator>

#include "codec/png_chunk_writer.h"
#include "codec/png_layout.h"
#include "codec/png_signature.h"

namespace kelvarn {

std::optional<std::vector<std::uint8_t>> bare_rgba_png(std::span<const std::uint8_t> bytes) {
  const std::optional<PngLayout> layout = read_plain_png_layout(bytes);
  if (!layout || layout->channels != 4) return std::nullopt;
  // The exact size is needed up front, as the chunk writer does no bounds checks. The two
  // overheads are for IHDR and IEND; one 100-byte IDAT gives 8 + 24 + 13 + 112 = 157.
  std::size_t size = sizeof kPngSignature + 2 * kPngChunkOverhead + layout->ihdr.size();
  for (auto data : layout->idat) size += data.size() + kPngChunkOverhead;

  std::vector<std::uint8_t> png(size);
  std::uint8_t* out = std::copy(std::begin(kPngSignature), std::end(kPngSignature), png.data());
  out = write_png_chunk(out, "IHDR", layout->ihdr);
  for (auto data : layout->idat) out = write_png_chunk(out, "IDAT", data);
  write_png_chunk(out, "IEND", {});
  return png;
}

}  // namespace kelvarn
