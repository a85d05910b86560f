/*
 * Parses a PNG file into views of its header and image data, accepting just the plain form the
 * fast path handles. The header chunk is read first and settles dimensions and channels; a loop
 * then reads the other chunks up to IEND, collecting image data and turning away what would change
 * how the pixels are read. Nothing is inflated or copied, so the caller's bytes must outlive the
 * layout.
 */
#include "codec/png_layout.h"

#include <libdeflate.h>

#include <cstring>
#include <string_view>

#include "codec/big_endian.h"
#include "codec/limits.h"
#include "codec/png_signature.h"

namespace kelvarn {
namespace {

constexpr std::uint32_t kMaxPngDimension = 0x7FFFFFFF;

struct Chunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
};

// Reads the chunk at `at` and checks its CRC; nullopt if it does not fit or does not check.
std::optional<Chunk> read_chunk(std::span<const std::uint8_t> bytes, std::size_t at) {
  // `at` must not lie beyond the end, or this subtraction would wrap; callers advance it only past
  // chunks that were found to fit.
  if (bytes.size() - at < 12) return std::nullopt;
  const std::uint32_t length = read_u32_be(&bytes[at]);
  if (length > bytes.size() - at - 12) return std::nullopt;
  const std::uint8_t* typed = &bytes[at + 4];
  if (libdeflate_crc32(0, typed, length + 4) != read_u32_be(typed + 4 + length)) {
    return std::nullopt;
  }
  return Chunk{{reinterpret_cast<const char*>(typed), 4}, {typed + 4, length}};
}

std::optional<PngLayout> read_header(const Chunk& ihdr) {
  if (ihdr.type != "IHDR" || ihdr.data.size() != 13) return std::nullopt;
  const std::uint8_t* d = ihdr.data.data();
  PngLayout layout;
  layout.width = read_u32_be(d);
  layout.height = read_u32_be(d + 4);
  // In order: bit depth 8, colour type RGB or RGBA, then compression, filter method and interlace
  // all 0.
  const bool plain =
      d[8] == 8 && (d[9] == 2 || d[9] == 6) && d[10] == 0 && d[11] == 0 && d[12] == 0;
  if (!plain || layout.width == 0 || layout.height == 0 || layout.width > kMaxPngDimension ||
      layout.height > kMaxPngDimension) {
    return std::nullopt;
  }
  // With both sides at most 2^31 - 1 the product stays just below 2^64, so it cannot wrap. Exactly
  // 8192 x 8192 still passes.
  if (std::uint64_t{layout.width} * layout.height * 4 > kMaxDecodedImageBytes) return std::nullopt;
  layout.channels = d[9] == 6 ? 4 : 3;
  layout.ihdr = ihdr.data;
  return layout;
}

// PNG marks a critical chunk by an upper-case first letter; read_chunk supplies four letters, so
// type[0] exists.
bool is_critical(std::string_view type) {
  return type[0] >= 'A' && type[0] <= 'Z';
}

}  // namespace

std::optional<PngLayout> read_plain_png_layout(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, 8) != 0) {
    return std::nullopt;
  }
  auto ihdr = read_chunk(bytes, sizeof kPngSignature);
  if (!ihdr) return std::nullopt;
  auto layout = read_header(*ihdr);
  if (!layout) return std::nullopt;
  bool idat_ended = false;
  // 25 is the whole IHDR chunk: 12 bytes around the 13 that read_header insisted on.
  for (std::size_t at = sizeof kPngSignature + 25;;) {
    auto chunk = read_chunk(bytes, at);
    if (!chunk) return std::nullopt;
    at += 12 + chunk->data.size();
    if (chunk->type == "IEND") break;
    if (chunk->type == "IDAT") {
      if (idat_ended) return std::nullopt;
      layout->idat.push_back(chunk->data);
      continue;
    }
    // The first other chunk after image data closes the run, so a later IDAT is refused.
    if (!layout->idat.empty()) idat_ended = true;
    if (chunk->type == "tRNS" || chunk->type == "IHDR") return std::nullopt;
    // PLTE is let through because in RGB and RGBA files it is only a suggested palette and does
    // not alter the pixels.
    if (is_critical(chunk->type) && chunk->type != "PLTE") return std::nullopt;
  }
  if (layout->idat.empty()) return std::nullopt;
  return layout;
}

}  // namespace kelvarn
