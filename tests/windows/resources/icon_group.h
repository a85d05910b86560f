#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace kelvarn::windows_test {

// One GRPICONDIRENTRY of an RT_GROUP_ICON resource.
struct IconGroupEntry {
  std::uint8_t width = 0;  // 0 stands for 256
  std::uint8_t height = 0;
  std::uint8_t colour_count = 0;
  std::uint8_t reserved = 0;
  std::uint16_t planes = 0;
  std::uint16_t bit_count = 0;
  std::uint32_t bytes = 0;  // size of the RT_ICON resource
  std::uint16_t image_id = 0;
};

// Reads an icon group directory: a 6-byte header (reserved 0, type 1, count) and count entries
// of 14 bytes. Refuses a wrong header and a count the bytes do not hold.
Result<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn::windows_test
