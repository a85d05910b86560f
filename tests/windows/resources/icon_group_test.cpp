// The group directory reader the read-back tests rely on, given damaged directories.

#include "tests/windows/resources/icon_group.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvarn::windows_test {
namespace {

// A header (reserved, type, count) followed by `entries` 14-byte entries of a 48 px image.
std::vector<std::uint8_t> directory(std::uint16_t type, std::uint16_t count, int entries) {
  // `type` and `count` are cut to their low byte, so use values up to 255. `count` is independent
  // of `entries`, which lets a test make a header that lies.
  std::vector<std::uint8_t> bytes{
      0, 0, static_cast<std::uint8_t>(type), 0, static_cast<std::uint8_t>(count), 0};
  for (int i = 0; i < entries; ++i) {
    const std::uint8_t id = static_cast<std::uint8_t>(i + 1);
    // The size bytes 0x34, 0x12 read as 0x1234 in little-endian order. Image ids start at 1.
    bytes.insert(bytes.end(), {48, 48, 0, 0, 1, 0, 32, 0, 0x34, 0x12, 0, 0, id, 0});
  }
  return bytes;
}

TEST(ParseIconGroup, ReadsEveryField) {
  auto entries = parse_icon_group(directory(1, 2, 2));
  ASSERT_TRUE(entries.ok()) << entries.error();
  ASSERT_EQ(entries->size(), 2u);
  // The second entry is checked because it also proves the 14-byte step between entries.
  const IconGroupEntry& second = (*entries)[1];
  EXPECT_EQ(second.width, 48);
  EXPECT_EQ(second.height, 48);
  EXPECT_EQ(second.planes, 1);
  EXPECT_EQ(second.bit_count, 32);
  EXPECT_EQ(second.bytes, 0x1234u);
  EXPECT_EQ(second.image_id, 2);
}

TEST(ParseIconGroup, RefusesDamagedDirectories) {
  // Leaves 19 bytes: 13 after the header, one short of an entry.
  std::vector<std::uint8_t> cut_entry = directory(1, 1, 1);
  cut_entry.pop_back();
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut short", {0, 0, 1, 0, 1}},
      {"cursor group", directory(2, 1, 1)},
      {"count beyond the bytes", directory(1, 3, 2)},
      {"last entry cut short", cut_entry},
      {"huge count", directory(1, 0xFF, 1)},
  };
  // The name in the message tells which case was wrongly accepted.
  for (const auto& c : cases) {
    EXPECT_FALSE(parse_icon_group(c.bytes).ok()) << c.name;
  }
}

}  // namespace
}  // namespace kelvarn::windows_test
