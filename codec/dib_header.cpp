#include "codec/dib_header.h"

#include <string>

#include "codec/limits.h"
#include "codec/little_endian.h"

namespace kelvarn {
namespace {

constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;
// Five bits per channel; the top bit of the 16 belongs to no mask and is ignored.
constexpr ChannelMasks kMasks555{0x7C00, 0x03E0, 0x001F, 0};
constexpr ChannelMasks kMasks888{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
constexpr std::uint32_t kAlphaMask8 = 0xFF000000;

bool known_header_size(std::uint32_t size) {
  switch (size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

// Zero is refused here, which convert_palette_row relies on when it divides by the bit count.
bool known_bit_count(std::uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Signed 64-bit dimensions hold both the unsigned 16-bit fields of the 12-byte header and the
// signed 32-bit ones of the others.
struct RawFields {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colours_used = 0;
};

// The caller must have checked that header_size bytes are present. The 12-byte header has no
// compression or colour count, so those keep their defaults: uncompressed, and 0 for a full table.
RawFields read_raw_fields(const std::uint8_t* p, std::uint32_t header_size) {
  RawFields raw;
  if (header_size == kCoreHeader) {
    raw.width = read_u16_le(p + 4);
    raw.height = read_u16_le(p + 6);
    raw.bit_count = read_u16_le(p + 10);
    return raw;
  }
  raw.width = read_i32_le(p + 4);
  raw.height = read_i32_le(p + 8);
  raw.bit_count = read_u16_le(p + 14);
  raw.compression = read_u32_le(p + 16);
  raw.colours_used = read_u32_le(p + 32);
  return raw;
}

Result<void> read_dimensions(const RawFields& raw, DibHeader& header) {
  if (raw.width <= 0 || raw.height == 0) {
    return make_error("Invalid bitmap dimensions: " + std::to_string(raw.width) + " x " +
                      std::to_string(raw.height));
  }
  const std::uint64_t height =
      static_cast<std::uint64_t>(raw.height < 0 ? -raw.height : raw.height);
  const std::uint64_t width = static_cast<std::uint64_t>(raw.width);
  if (width * height * 4 > kMaxDecodedImageBytes) {
    return image_too_large(width, height);
  }
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  header.top_down = raw.height < 0;
  return success();
}

// Masks of a bit-field bitmap: in the header from 52 bytes up, else in the DWORDs after it.
// Returns how many bytes of masks follow the header.
Result<std::uint32_t> read_masks(std::span<const std::uint8_t> dib, const RawFields& raw,
                                 DibHeader& header) {
  const std::uint32_t count = raw.compression == kBiAlphaBitFields ? 4 : 3;
  // Offset 40 serves both layouts: it is the first byte after a 40-byte header and the place of
  // the red mask inside a longer one.
  std::uint32_t offset = 40;
  std::uint32_t trailing = 0;
  if (header.header_size == kInfoHeader) {
    // Three masks take 12 bytes and four take 16, so a 40-byte header needs 52 or 56 bytes in
    // total before the reads below stay in bounds.
    trailing = count * 4;
    if (dib.size() < kInfoHeader + trailing) return make_error("Bitmap masks truncated");
  } else if (header.header_size < 56 && count == 4) {
    // A 52-byte header has room for three masks only, so a format that calls for a fourth cannot
    // be met.
    return make_error("Bitmap masks truncated");
  }
  header.masks.red = read_u32_le(dib.data() + offset);
  header.masks.green = read_u32_le(dib.data() + offset + 4);
  header.masks.blue = read_u32_le(dib.data() + offset + 8);
  // From 56 bytes up the header has an alpha field, which is read even when the format asks for
  // three masks.
  const bool has_alpha_field = count == 4 || header.header_size >= 56;
  header.masks.alpha = has_alpha_field ? read_u32_le(dib.data() + offset + 12) : 0;
  header.explicit_masks = true;
  return trailing;
}

// Uncompressed 32-bit bitmaps normally carry no alpha; one whose header names the alpha mask
// 0xFF000000 does, and is read as bit fields so that the alpha survives.
void apply_rgb_masks(std::span<const std::uint8_t> dib, DibHeader& header) {
  header.masks = header.bit_count == 16 ? kMasks555 : kMasks888;
  // The alpha mask occupies bytes 52 to 55, so a shorter header cannot name one and keeps the
  // opaque defaults.
  if (header.bit_count != 32 || header.header_size < 56) return;
  if (read_u32_le(dib.data() + 52) != kAlphaMask8) return;
  ChannelMasks given{read_u32_le(dib.data() + 40), read_u32_le(dib.data() + 44),
                     read_u32_le(dib.data() + 48), kAlphaMask8};
  // A header that gives only the alpha mask gets the default colour masks; with all three left at
  // zero every pixel would come out black.
  if (given.red == 0 && given.green == 0 && given.blue == 0) {
    given.red = kMasks888.red;
    given.green = kMasks888.green;
    given.blue = kMasks888.blue;
  }
  header.masks = given;
  header.explicit_masks = true;
}

// Classifies the pixel format; returns the bytes of masks that follow the header.
Result<std::uint32_t> read_format(std::span<const std::uint8_t> dib, const RawFields& raw,
                                  DibHeader& header) {
  if (!known_bit_count(raw.bit_count)) {
    return make_error("Unsupported bitmap bit count: " + std::to_string(raw.bit_count));
  }
  header.bit_count = raw.bit_count;
  header.compression = raw.compression;
  const bool bit_fields = raw.compression == kBiBitFields || raw.compression == kBiAlphaBitFields;
  if (raw.compression != kBiRgb && !bit_fields) {
    return make_error("Unsupported bitmap compression: " + std::to_string(raw.compression));
  }
  // Masks make sense only for 16 and 32 bits, and step sizes in the pixel code depend on nothing
  // else reaching the bit-field path.
  if (bit_fields && raw.bit_count != 16 && raw.bit_count != 32) {
    return make_error("Unsupported bitmap compression: " + std::to_string(raw.compression) +
                      " with " + std::to_string(raw.bit_count) + " bits per pixel");
  }
  if (raw.bit_count <= 8) {
    header.kind = DibPixelKind::kPalette;
    return 0u;
  }
  if (raw.bit_count == 24) {
    header.kind = DibPixelKind::kRgb24;
    return 0u;
  }
  // Only 16 and 32 bits remain, and both use masks even when uncompressed, so one row converter
  // serves them all.
  header.kind = DibPixelKind::kBitFields;
  if (bit_fields) return read_masks(dib, raw, header);
  apply_rgb_masks(dib, header);
  return 0u;
}

Result<void> read_palette_layout(const RawFields& raw, DibHeader& header) {
  // One entry for each possible index: 2, 16 or 256 for 1, 4 or 8 bits. Deeper pixels hold no
  // index, hence 0.
  const std::uint64_t max_entries = raw.bit_count <= 8 ? (1u << raw.bit_count) : 0;
  if (header.header_size == kCoreHeader) {
    header.palette_entry_size = 3;
    header.palette_entries = static_cast<std::uint32_t>(max_entries);
    return success();
  }
  if (raw.bit_count <= 8 && raw.colours_used > max_entries) {
    return make_error("Invalid bitmap colour count: " + std::to_string(raw.colours_used));
  }
  // Deeper bitmaps may still carry a table (for display on palette devices); it is skipped.
  header.palette_entries =
      raw.colours_used != 0 ? raw.colours_used : static_cast<std::uint32_t>(max_entries);
  return success();
}

}  // namespace

Result<DibHeader> read_dib_header(std::span<const std::uint8_t> dib) {
  if (dib.size() < 4) return make_error("Bitmap header truncated");
  DibHeader header;
  header.header_size = read_u32_le(dib.data());
  if (!known_header_size(header.header_size)) {
    return make_error("Unsupported bitmap header size: " + std::to_string(header.header_size));
  }
  if (dib.size() < header.header_size) return make_error("Bitmap header truncated");

  const RawFields raw = read_raw_fields(dib.data(), header.header_size);
  if (auto dims = read_dimensions(raw, header); !dims) return dims.failure();
  auto mask_bytes = read_format(dib, raw, header);
  if (!mask_bytes) return mask_bytes.failure();
  if (auto palette = read_palette_layout(raw, header); !palette) return palette.failure();

  header.palette_offset = std::uint64_t{header.header_size} + *mask_bytes;
  header.pixel_offset =
      header.palette_offset + std::uint64_t{header.palette_entries} * header.palette_entry_size;
  const std::uint64_t row_bits = std::uint64_t{header.width} * header.bit_count;
  header.stride = (row_bits + 31) / 32 * 4;
  header.pixel_bytes = header.stride * (header.height - 1) + (row_bits + 7) / 8;
  return header;
}

}  // namespace kelvarn
