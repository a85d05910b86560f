/*
 * Turns the raw bytes of an icon group directory into a list of entries. parse_icon_group does the
 * bounds checks before the first entry is read, and read_entry relies on them.
 */
#include "tests/windows/resources/icon_group.h"

#include <string>

#include "codec/little_endian.h"

namespace kelvarn::windows_test {
namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 14;

// Needs 14 readable bytes at `p`; the last field starts at 12 and takes two.
IconGroupEntry read_entry(const std::uint8_t* p) {
  IconGroupEntry entry;
  entry.width = p[0];
  entry.height = p[1];
  entry.colour_count = p[2];
  entry.reserved = p[3];
  entry.planes = read_u16_le(p + 4);
  entry.bit_count = read_u16_le(p + 6);
  entry.bytes = read_u32_le(p + 8);
  entry.image_id = read_u16_le(p + 12);
  return entry;
}

}  // namespace

Result<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) return make_error("icon group shorter than its header");
  if (read_u16_le(bytes.data()) != 0 || read_u16_le(bytes.data() + 2) != 1) {
    return make_error("icon group header is not that of an icon");
  }
  const std::size_t count = read_u16_le(bytes.data() + 4);
  // Dividing gives the whole entries present: 34 bytes hold (34 - 6) / 14 = 2, so a count of 3 is
  // refused. The header check above keeps the subtraction from wrapping. Bytes after the last
  // entry are accepted.
  if ((bytes.size() - kHeaderBytes) / kEntryBytes < count) {
    return make_error("icon group names " + std::to_string(count) + " images in " +
                      std::to_string(bytes.size()) + " bytes");
  }
  std::vector<IconGroupEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(read_entry(bytes.data() + kHeaderBytes + i * kEntryBytes));
  }
  return entries;
}

}  // namespace kelvarn::windows_test
