/*
 * Compresses RGBA8 pixels into a complete PNG file in memory. After the dimension checks,
 * filter_rows writes the filtered rows into one scratch buffer, libdeflate compresses them into a
 * second, and the result is cut into IDAT chunks between IHDR and IEND. Both buffers and the
 * compressor stay with the instance for the next image, whose data overwrites theirs. `png` is
 * left untouched until compression has succeeded.
 */
#include "codec/png_rgba_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "codec/big_endian.h"
#include "codec/png_chunk_writer.h"
#include "codec/png_signature.h"

namespace kelvarn {
namespace {

// Level 1 with the Up filter: on screen captures and photos alike it came out fastest at about
// the size that slower settings reach (measured with bench_codec).
constexpr int kCompressionLevel = 1;
constexpr std::uint8_t kFilterUp = 2;
constexpr std::size_t kIdatChunkBytes = std::size_t{1} << 22;
constexpr std::uint32_t kMaxPngDimension = 0x7FFFFFFF;

std::string dimensions_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The tests build on each other: the zero test must come first because the later ones divide by
// the height.
Result<void> check_dimensions(std::uint32_t width, std::uint32_t height, std::size_t available) {
  if (width == 0 || height == 0) {
    return make_error("Invalid image dimensions: " + dimensions_text(width, height));
  }
  if (width > kMaxPngDimension || height > kMaxPngDimension) {
    return make_error("Image dimensions too large for PNG: " + dimensions_text(width, height));
  }
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  const std::size_t stride = std::size_t{width} * 4;
  // Half the range is kept free so that the filter byte added to each row cannot overflow (stride
  // + 1) * height either.
  if (stride > kMax / 2 / height) {
    return make_error("Image too large to encode: " + dimensions_text(width, height));
  }
  // Counts the whole rows available: 2 x 3 pixels have a stride of 8, so 23 bytes give 23 / 3 = 7
  // and are refused, while 24 give 8 and pass.
  if (available / height < stride) {
    return make_error("Pixel buffer too small for " + dimensions_text(width, height));
  }
  return success();
}

}  // namespace

void PngRgbaEncoder::CompressorDeleter::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

// Growing discards the old contents, and a smaller request returns the larger buffer, so callers
// must keep track of the size they use.
std::uint8_t* PngRgbaEncoder::Scratch::reserve(std::size_t size) {
  if (size > capacity) {
    // Not value-initialised: pages are only touched as the encoder writes them.
    data.reset(new std::uint8_t[size]);
    capacity = size;
  }
  return data.get();
}

// The allocation may yield null; a constructor has no result to report it with, so encode tests
// for it.
PngRgbaEncoder::PngRgbaEncoder() : compressor_(libdeflate_alloc_compressor(kCompressionLevel)) {}

PngRgbaEncoder::~PngRgbaEncoder() = default;

// Expects filtered_ to have room for (stride + 1) * height bytes already. Differences are taken
// from the unfiltered pixels in the caller's buffer, so no row depends on filtered output.
void PngRgbaEncoder::filter_rows(std::uint32_t height, std::size_t stride,
                                 const std::uint8_t* pixels) {
  std::uint8_t* out = filtered_.data.get();
  // Up against an all-zero row above the first one leaves that row as it is.
  out[0] = kFilterUp;
  std::memcpy(out + 1, pixels, stride);
  for (std::uint32_t y = 1; y < height; ++y) {
    std::uint8_t* row = out + std::size_t{y} * (stride + 1);
    const std::uint8_t* current = pixels + std::size_t{y} * stride;
    const std::uint8_t* above = current - stride;
    row[0] = kFilterUp;
    for (std::size_t i = 0; i < stride; ++i) {
      // The difference wraps modulo 256, which a decoder's addition undoes: 3 under 250 is stored
      // as 9, and 250 + 9 = 259 gives 3 again.
      row[1 + i] = static_cast<std::uint8_t>(current[i] - above[i]);
    }
  }
}

Result<void> PngRgbaEncoder::encode(std::uint32_t width, std::uint32_t height,
                                    std::span<const std::uint8_t> pixels,
                                    std::vector<std::uint8_t>& png) {
  if (auto checked = check_dimensions(width, height, pixels.size()); !checked) return checked;
  if (!compressor_) return make_error("Out of memory for the PNG compressor");

  const std::size_t stride = std::size_t{width} * 4;
  const std::size_t filtered_size = (stride + 1) * height;
  filtered_.reserve(filtered_size);
  filter_rows(height, stride, pixels.data());

  // With the worst-case size reserved, the compressor cannot run out of room for lack of a good
  // ratio.
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), filtered_size);
  std::uint8_t* zlib = compressed_.reserve(bound);
  const std::size_t zlib_size =
      libdeflate_zlib_compress(compressor_.get(), filtered_.data.get(), filtered_size, zlib, bound);
  if (zlib_size == 0) return make_error("PNG compression failed");

  std::uint8_t ihdr[13] = {};
  write_u32_be(ihdr, width);
  write_u32_be(ihdr + 4, height);
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA; compression, filter method and interlace stay 0

  // Rounds up to whole chunks: 10 MiB of compressed data makes three, of 4, 4 and 2 MiB.
  const std::size_t idat_chunks = (zlib_size + kIdatChunkBytes - 1) / kIdatChunkBytes;
  // The two extra overheads are for IHDR and IEND. This total must match the writes below exactly,
  // as they go through a raw pointer without bounds checks.
  png.resize(sizeof kPngSignature + sizeof ihdr + zlib_size +
             (idat_chunks + 2) * kPngChunkOverhead);
  std::uint8_t* out = std::copy(std::begin(kPngSignature), std::end(kPngSignature), png.data());
  out = write_png_chunk(out, "IHDR", ihdr);
  // The cuts may fall anywhere, as decoders read consecutive IDAT chunks as one zlib stream.
  for (std::size_t offset = 0; offset < zlib_size; offset += kIdatChunkBytes) {
    const std::size_t size = std::min(kIdatChunkBytes, zlib_size - offset);
    out = write_png_chunk(out, "IDAT", {zlib + offset, size});
  }
  write_png_chunk(out, "IEND", {});
  return success();
}

}  // namespace kelvarn
