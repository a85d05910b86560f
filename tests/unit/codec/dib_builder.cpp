#include "dib_builder.h"

namespace kelvarn::test {
namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> build_tables(const DibSpec& spec) {
  std::vector<std::uint8_t> out;
  put(out, spec.header_size, 4);
  if (spec.header_size == 12) {
    put(out, static_cast<std::uint32_t>(spec.width), 2);
    put(out, static_cast<std::uint32_t>(spec.height), 2);
    put(out, 1, 2);
    put(out, spec.bit_count, 2);
  } else {
    put(out, static_cast<std::uint32_t>(spec.width), 4);
    put(out, static_cast<std::uint32_t>(spec.height), 4);
    put(out, 1, 2);
    put(out, spec.bit_count, 2);
    put(out, spec.compression, 4);
    put(out, 0, 4);  // image size
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, spec.colours_used, 4);
    put(out, 0, 4);
    for (int i = 0; i < 4 && out.size() < spec.header_size; ++i) put(out, spec.header_masks[i], 4);
    out.resize(spec.header_size, 0);
  }
  for (std::uint32_t mask : spec.trailing_masks) put(out, mask, 4);
  out.insert(out.end(), spec.palette.begin(), spec.palette.end());
  return out;
}

void append_rows(const DibSpec& spec, std::vector<std::uint8_t>& out) {
  for (const auto& row : spec.rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
  }
}

}  // namespace

std::vector<std::uint8_t> build_dib(const DibSpec& spec) {
  auto out = build_tables(spec);
  append_rows(spec, out);
  return out;
}

std::vector<std::uint8_t> build_bmp(const DibSpec& spec, std::uint32_t pixel_offset,
                                    std::uint32_t gap) {
  const auto tables = build_tables(spec);
  std::vector<std::uint8_t> out = {'B', 'M'};
  put(out, 0, 4);  // file size, not relied upon
  put(out, 0, 4);
  put(out, pixel_offset != 0 ? pixel_offset : static_cast<std::uint32_t>(14 + tables.size() + gap),
      4);
  out.insert(out.end(), tables.begin(), tables.end());
  out.resize(out.size() + gap, 0xCC);
  append_rows(spec, out);
  return out;
}

}  // namespace kelvarn::test
