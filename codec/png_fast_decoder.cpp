/*
 * Decodes or merely checks plain 8-bit PNG files by inflating the whole image in one call. Both
 * entry points read the layout, then inflate the filtered rows into scratch memory that belongs to
 * the thread. Decoding goes on to reverse the row filters into a new image, while checking only
 * looks at each row's filter byte. The scratch rows are overwritten by the next call on the same
 * thread, so no pointer to them leaves this code.
 */
#include "codec/png_fast_decoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <vector>

#include "codec/png_layout.h"
#include "codec/png_unfilter.h"

namespace kelvarn {
namespace {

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

  // Grows but never shrinks, and does not carry old contents over when it grows, so callers must
  // treat the memory as uninitialised.
  std::uint8_t* reserve_raw(std::size_t size) {
    if (size > raw_capacity) {
      raw.reset(new std::uint8_t[size]);
      raw_capacity = size;
    }
    return raw.get();
  }
};

// One per thread, shared by decoding and checking, so a thread keeps one image's worth at most.
Scratch& thread_scratch() {
  thread_local Scratch scratch;
  return scratch;
}

// A single chunk is passed on as a view of the file itself, with no copy. Several are joined,
// because the zlib stream runs across chunk borders and libdeflate needs it in one piece; that
// result lasts until the next join on this thread.
std::span<const std::uint8_t> join_idat(const PngLayout& layout, Scratch& scratch) {
  if (layout.idat.size() == 1) return layout.idat[0];
  scratch.joined.clear();
  for (auto part : layout.idat)
    scratch.joined.insert(scratch.joined.end(), part.begin(), part.end());
  return scratch.joined;
}

// Rows must go from top to bottom, since each filter refers to the restored row above. RGBA rows
// are copied out and restored inside the image, so `above` points there.
bool unfilter_into(const PngLayout& layout, std::uint8_t* raw, RgbaImage& image) {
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
    // RGB rows are restored in place in the scratch memory and then widened with an opaque alpha.
    // `above` has to stay on the 3-byte form, as the filters work on the bytes as stored.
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

// Inflates the filtered rows into the thread's scratch memory; null when the stream is damaged
// or does not hold exactly the rows the header declares.
std::uint8_t* inflate_rows(const PngLayout& layout, Scratch& scratch) {
  if (!scratch.decompressor) return nullptr;
  const auto zlib = join_idat(layout, scratch);
  // Each row has one filter byte in front: 2 x 2 RGB needs (6 + 1) * 2 = 14 bytes.
  const std::size_t raw_size = (std::size_t{layout.width} * layout.channels + 1) * layout.height;
  // Deflate expands at most about 1032 times; a shorter stream cannot fill the image.
  if (zlib.size() * 1100 < raw_size) return nullptr;
  std::uint8_t* raw = scratch.reserve_raw(raw_size);
  std::size_t produced = 0;
  // A stream that holds more than raw_size fails for lack of space; one that holds less succeeds,
  // which is why the produced count is compared too.
  if (libdeflate_zlib_decompress(scratch.decompressor.get(), zlib.data(), zlib.size(), raw,
                                 raw_size, &produced) != LIBDEFLATE_SUCCESS ||
      produced != raw_size) {
    return nullptr;
  }
  return raw;
}

// The filter byte is the one thing in inflated rows that can still make unfiltering fail, so this
// test gives the same verdict as decoding would.
bool known_filters(const PngLayout& layout, const std::uint8_t* raw) {
  const std::size_t stride = std::size_t{layout.width} * layout.channels + 1;
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    if (raw[std::size_t{y} * stride] > kLastPngFilter) return false;
  }
  return true;
}

}  // namespace

std::optional<RgbaImage> decode_png_rgba8_fast(std::span<const std::uint8_t> bytes) {
  auto layout = read_plain_png_layout(bytes);
  if (!layout) return std::nullopt;
  std::uint8_t* raw = inflate_rows(*layout, thread_scratch());
  if (raw == nullptr) return std::nullopt;
  RgbaImage image;
  image.width = layout->width;
  image.height = layout->height;
  image.pixels.resize(std::size_t{layout->width} * layout->height * 4);
  if (!unfilter_into(*layout, raw, image)) return std::nullopt;
  return image;
}

std::optional<PngSize> check_png_rgba8_fast(std::span<const std::uint8_t> bytes) {
  auto layout = read_plain_png_layout(bytes);
  if (!layout) return std::nullopt;
  const std::uint8_t* raw = inflate_rows(*layout, thread_scratch());
  if (raw == nullptr || !known_filters(*layout, raw)) return std::nullopt;
  return PngSize{layout->width, layout->height};
}

}  // namespace kelvarn
