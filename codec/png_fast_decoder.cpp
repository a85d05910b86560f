#include "codec/png_fast_decoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "codec/big_endian.h"
#include "codec/limits.h"
#include "codec/png_unfilter.h"

namespace kelvarn {
namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::uint32_t kMaxPngDimension = 0x7FFFFFFF;

struct Chunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
};

// Reads the chunk at `at` and checks its CRC; nullopt if it does not fit or does not check.
std::optional<Chunk> read_chunk(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (bytes.size() - at < 12) return std::nullopt;
  const std::uint32_t length = read_u32_be(&bytes[at]);
  if (length > bytes.size() - at - 12) return std::nullopt;
  const std::uint8_t* typed = &bytes[at + 4];
  if (libdeflate_crc32(0, typed, length + 4) != read_u32_be(typed + 4 + length)) {
    return std::nullopt;
  }
  return Chunk{{reinterpret_cast<const char*>(typed), 4}, {typed + 4, length}};
}

struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t channels = 0;
  std::vector<std::span<const std::uint8_t>> idat;
};

std::optional<Layout> read_header(const Chunk& ihdr) {
  if (ihdr.type != "IHDR" || ihdr.data.size() != 13) return std::nullopt;
  const std::uint8_t* d = ihdr.data.data();
  Layout layout;
  layout.width = read_u32_be(d);
  layout.height = read_u32_be(d + 4);
  const bool plain =
      d[8] == 8 && (d[9] == 2 || d[9] == 6) && d[10] == 0 && d[11] == 0 && d[12] == 0;
  if (!plain || layout.width == 0 || layout.height == 0 || layout.width > kMaxPngDimension ||
      layout.height > kMaxPngDimension) {
    return std::nullopt;
  }
  if (std::uint64_t{layout.width} * layout.height * 4 > kMaxDecodedImageBytes) return std::nullopt;
  layout.channels = d[9] == 6 ? 4 : 3;
  return layout;
}

bool is_critical(std::string_view type) {
  return type[0] >= 'A' && type[0] <= 'Z';
}

// Walks the chunks up to IEND, collecting the image data, which must be contiguous.
std::optional<Layout> read_layout(std::span<const std::uint8_t> bytes) {
  auto ihdr = read_chunk(bytes, kSignatureSize);
  if (!ihdr) return std::nullopt;
  auto layout = read_header(*ihdr);
  if (!layout) return std::nullopt;
  bool idat_ended = false;
  for (std::size_t at = kSignatureSize + 25;;) {
    auto chunk = read_chunk(bytes, at);
    if (!chunk) return std::nullopt;
    at += 12 + chunk->data.size();
    if (chunk->type == "IEND") break;
    if (chunk->type == "IDAT") {
      if (idat_ended) return std::nullopt;
      layout->idat.push_back(chunk->data);
      continue;
    }
    if (!layout->idat.empty()) idat_ended = true;
    if (chunk->type == "tRNS" || chunk->type == "IHDR") return std::nullopt;
    if (is_critical(chunk->type) && chunk->type != "PLTE") return std::nullopt;
  }
  if (layout->idat.empty()) return std::nullopt;
  return layout;
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Working memory kept per thread: the inflated rows of a 4K image take tens of megabytes.
struct Scratch {
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor{
      libdeflate_alloc_decompressor()};
  std::unique_ptr<std::uint8_t[]> raw;
  std::size_t raw_capacity = 0;
  std::vector<std::uint8_t> joined;

  std::uint8_t* reserve_raw(std::size_t size) {
    if (size > raw_capacity) {
      raw.reset(new std::uint8_t[size]);
      raw_capacity = size;
    }
    return raw.get();
  }
};

std::span<const std::uint8_t> join_idat(const Layout& layout, Scratch& scratch) {
  if (layout.idat.size() == 1) return layout.idat[0];
  scratch.joined.clear();
  for (auto part : layout.idat)
    scratch.joined.insert(scratch.joined.end(), part.begin(), part.end());
  return scratch.joined;
}

bool unfilter_into(const Layout& layout, std::uint8_t* raw, RgbaImage& image) {
  const std::size_t in_stride = std::size_t{layout.width} * layout.channels;
  const std::size_t out_stride = std::size_t{layout.width} * 4;
  const std::uint8_t* above = nullptr;
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    std::uint8_t* filtered = raw + std::size_t{y} * (in_stride + 1);
    std::uint8_t* out = image.pixels.data() + std::size_t{y} * out_stride;
    if (layout.channels == 4) {
      std::memcpy(out, filtered + 1, out_stride);
      if (!unfilter_png_row(filtered[0], out, above, out_stride, 4)) return false;
      above = out;
      continue;
    }
    std::uint8_t* row = filtered + 1;
    if (!unfilter_png_row(filtered[0], row, above, in_stride, 3)) return false;
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      std::memcpy(out + 4 * x, row + 3 * x, 3);
      out[4 * x + 3] = 0xFF;
    }
    above = row;
  }
  return true;
}

}  // namespace

std::optional<RgbaImage> decode_png_rgba8_fast(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSignatureSize) return std::nullopt;
  auto layout = read_layout(bytes);
  if (!layout) return std::nullopt;
  thread_local Scratch scratch;
  if (!scratch.decompressor) return std::nullopt;

  const auto zlib = join_idat(*layout, scratch);
  const std::size_t raw_size = (std::size_t{layout->width} * layout->channels + 1) * layout->height;
  // Deflate expands at most about 1032 times; a shorter stream cannot fill the image.
  if (zlib.size() * 1100 < raw_size) return std::nullopt;
  std::uint8_t* raw = scratch.reserve_raw(raw_size);
  std::size_t produced = 0;
  if (libdeflate_zlib_decompress(scratch.decompressor.get(), zlib.data(), zlib.size(), raw,
                                 raw_size, &produced) != LIBDEFLATE_SUCCESS ||
      produced != raw_size) {
    return std::nullopt;
  }
  RgbaImage image;
  image.width = layout->width;
  image.height = layout->height;
  image.pixels.resize(std::size_t{layout->width} * layout->height * 4);
  if (!unfilter_into(*layout, raw, image)) return std::nullopt;
  return image;
}

}  // namespace kelvarn
