#include "codec/dib_decoder.h"

#include <optional>

#include "codec/dib_header.h"
#include "codec/dib_pixels.h"
#include "codec/little_endian.h"

namespace kelvarn {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint64_t kMaskBytes = 12;

// Some writers repeat the three masks after a header that already holds them. Without a file
// header to say where the pixels start, a surplus of exactly those 12 bytes gives it away.
std::uint64_t skip_repeated_masks(const DibHeader& header, std::uint64_t available) {
  if (header.compression != kBiBitFields || header.header_size <= 40) return 0;
  const std::uint64_t full_rows = header.stride * header.height;
  return available == full_rows + kMaskBytes ? kMaskBytes : 0;
}

Result<RgbaImage> decode_dib_at(std::span<const std::uint8_t> dib,
                                std::optional<std::uint64_t> pixel_offset) {
  auto header = read_dib_header(dib);
  if (!header) return header.failure();
  const std::uint64_t table_end = header->pixel_offset;
  if (table_end > dib.size()) return make_error("Bitmap colour table truncated");

  std::uint64_t offset = table_end;
  if (pixel_offset) {
    offset = *pixel_offset;
  } else {
    offset += skip_repeated_masks(*header, dib.size() - table_end);
  }
  if (offset > dib.size() || dib.size() - offset < header->pixel_bytes) {
    return make_error("Bitmap pixel data truncated");
  }
  const std::uint64_t palette_end = std::min(table_end, offset);
  const auto palette = dib.subspan(header->palette_offset, palette_end - header->palette_offset);
  return convert_dib_pixels(*header, palette, dib.subspan(offset));
}

// The file header's pixel offset is used when it points past the header and masks and leaves
// room for every row; otherwise the pixels are taken to follow the colour table.
std::optional<std::uint64_t> sane_pixel_offset(std::span<const std::uint8_t> bmp,
                                               std::span<const std::uint8_t> dib) {
  const std::uint32_t file_offset = read_u32_le(bmp.data() + 10);
  auto header = read_dib_header(dib);
  if (!header || file_offset < kFileHeaderSize) return std::nullopt;
  const std::uint64_t offset = file_offset - kFileHeaderSize;
  if (offset < header->palette_offset || offset > dib.size() ||
      dib.size() - offset < header->pixel_bytes) {
    return std::nullopt;
  }
  return offset;
}

}  // namespace

Result<RgbaImage> decode_dib_rgba8(std::span<const std::uint8_t> dib) {
  return decode_dib_at(dib, std::nullopt);
}

Result<RgbaImage> decode_bmp_file_rgba8(std::span<const std::uint8_t> bmp) {
  if (bmp.size() < kFileHeaderSize || bmp[0] != 'B' || bmp[1] != 'M') {
    return make_error("Not a BMP file");
  }
  const auto dib = bmp.subspan(kFileHeaderSize);
  return decode_dib_at(dib, sane_pixel_offset(bmp, dib));
}

}  // namespace kelvarn
