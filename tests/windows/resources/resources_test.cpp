// Reads the program's resources back from this executable, which links the same resource object:
// the icon group, the version information and the manifest, as Windows itself sees them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "codec/png_decoder.h"
#include "shell/win32/resource_ids.h"
#include "tests/windows/resources/activation_context.h"
#include "tests/windows/resources/icon_group.h"
#include "tests/windows/resources/os_icon.h"
#include "tests/windows/resources/own_resources.h"
#include "tests/windows/resources/version_info.h"

namespace kelvarn::windows_test {
namespace {

// The order matters: the tests compare directory entry i with size i.
constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};
// Plain numbers, because the RT_ macros are pointer-typed and own_resource takes integers.
constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtGroupIcon = 14;
constexpr std::uint16_t kRtManifest = 24;

::testing::AssertionResult is_solid_green(const RgbaImage& image, int size) {
  // Dimensions are compared first, so that a wrongly sized image is reported as such and not as a
  // wrong pixel.
  if (image.width != static_cast<std::uint32_t>(size) ||
      image.height != static_cast<std::uint32_t>(size)) {
    return ::testing::AssertionFailure() << "image is " << image.width << " x " << image.height
                                         << ", not " << size << " x " << size;
  }
  // The loop below reads four bytes at a time and relies on this length: size 48 needs 48 * 48 * 4
  // = 9216 bytes.
  if (image.pixels.size() != static_cast<std::size_t>(size) * size * 4) {
    return ::testing::AssertionFailure() << "pixel buffer of " << image.pixels.size() << " bytes";
  }
  constexpr std::array<std::uint8_t, 4> kGreen{0x22, 0xC5, 0x5E, 0xFF};
  // Stops at the first pixel that differs. The message gives its index in the row-by-row buffer:
  // byte 40 is pixel 10.
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    if (!std::equal(kGreen.begin(), kGreen.end(), image.pixels.begin() + i)) {
      return ::testing::AssertionFailure()
             << "pixel " << i / 4 << " is " << int{image.pixels[i]} << ","
             << int{image.pixels[i + 1]} << "," << int{image.pixels[i + 2]} << ","
             << int{image.pixels[i + 3]};
    }
  }
  return ::testing::AssertionSuccess();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing group is
// recorded as a failure and yields an empty span.
std::span<const std::uint8_t> group_bytes() {
  auto group = own_resource(kRtGroupIcon, KELVARN_ICON_GROUP_ID);
  EXPECT_TRUE(group.ok()) << group.error();
  return group.ok() ? *group : std::span<const std::uint8_t>();
}

// An empty list means a failure was already recorded, so a test that merely loops over the entries
// still fails although its body does not run.
std::vector<IconGroupEntry> group_entries() {
  auto entries = parse_icon_group(group_bytes());
  EXPECT_TRUE(entries.ok()) << entries.error();
  return entries.ok() ? *entries : std::vector<IconGroupEntry>();
}

// Takes the width alone, which is enough for square images; a stored 0 becomes 256.
int entry_size(const IconGroupEntry& entry) {
  return entry.width == 0 ? 256 : entry.width;
}

TEST(IconGroupResource, ListsSixSquare32BitImagesSmallestFirst) {
  const auto entries = group_entries();
  // Must stop the test on a mismatch, since the loop indexes kIconSizes by entry number.
  ASSERT_EQ(entries.size(), kIconSizes.size());
  std::vector<std::uint16_t> ids;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("size " + std::to_string(kIconSizes[i]));
    const IconGroupEntry& entry = entries[i];
    // A size byte cannot hold 256: the directory stores it as 0.
    EXPECT_EQ(entry.width, kIconSizes[i] % 256);
    EXPECT_EQ(entry.height, kIconSizes[i] % 256);
    EXPECT_EQ(entry.colour_count, 0);
    EXPECT_EQ(entry.reserved, 0);
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bit_count, 32);
    // Follows the id to the image itself: it has to exist and be as long as the directory says.
    auto image = own_resource(kRtIcon, entry.image_id);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->size(), entry.bytes);
    ids.push_back(entry.image_id);
  }
  // Sorting puts equal ids side by side, where adjacent_find sees them: 1, 3, 1 becomes 1, 1, 3.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two entries share an image";
}

TEST(IconImages, ArePngFilesOfSolidOpaqueGreen) {
  for (const IconGroupEntry& entry : group_entries()) {
    SCOPED_TRACE("image " + std::to_string(entry.image_id));
    auto image = own_resource(kRtIcon, entry.image_id);
    ASSERT_TRUE(image.ok()) << image.error();
    constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
    // std::equal reads eight bytes from the image, so a shorter one has to end the test here.
    ASSERT_GE(image->size(), kPngSignature.size());
    EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), image->begin()));
    // Decoded with the program's own decoder, while the next test hands the same bytes to Windows.
    auto decoded = decode_png_rgba8(*image);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(is_solid_green(*decoded, entry_size(entry)));
  }
}

TEST(IconImages, SystemMakesEachIntoASolidGreenIconOfItsSize) {
  for (const IconGroupEntry& entry : group_entries()) {
    const int size = entry_size(entry);
    SCOPED_TRACE("size " + std::to_string(size));
    auto image = own_resource(kRtIcon, entry.image_id);
    ASSERT_TRUE(image.ok()) << image.error();
    // Passes no size, so the result shows the dimensions the system found in the image.
    auto icon = os_icon_from_image(*image);
    ASSERT_TRUE(icon.ok()) << icon.error();
    EXPECT_TRUE(is_solid_green(*icon, size));
  }
}

TEST(IconGroupResource, SystemPicksTheImageOfEachSize) {
  const auto entries = group_entries();
  ASSERT_EQ(entries.size(), kIconSizes.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("size " + std::to_string(kIconSizes[i]));
    // Comparing ids is what proves the choice. The images are all the same solid green, so a wrong
    // one scaled to the requested size would still pass the pixel check below.
    auto chosen = os_icon_choice(group_bytes(), kIconSizes[i]);
    ASSERT_TRUE(chosen.ok()) << chosen.error();
    EXPECT_EQ(*chosen, entries[i].image_id);
    // Goes through the module's resources instead of a directory passed in, so it also covers the
    // lookup by group id.
    auto icon = os_icon_from_group(KELVARN_ICON_GROUP_ID, kIconSizes[i]);
    ASSERT_TRUE(icon.ok()) << icon.error();
    EXPECT_TRUE(is_solid_green(*icon, kIconSizes[i]));
  }
}

// Read from the executable's file, as other programs read it.
Result<VersionInfo> own_version_info() {
  auto path = own_executable_path();
  // The error is passed on so that the calling test can print it.
  if (!path) return make_error(path.error());
  return VersionInfo::read(*path);
}

TEST(VersionResource, IsLanguageNeutralUnicodeOnly) {
  auto info = own_version_info();
  ASSERT_TRUE(info.ok()) << info.error();
  auto translations = info->translations();
  ASSERT_TRUE(translations.ok()) << translations.error();
  // Language 0x0000, code page 1200 (0x04b0), and no other pair.
  EXPECT_EQ(*translations, std::vector<std::uint32_t>{0x000004B0});
}

TEST(VersionResource, StringsReadBackExactly) {
  auto info = own_version_info();
  ASSERT_TRUE(info.ok()) << info.error();
  const struct {
    const wchar_t* name;
    std::wstring_view value;
  } cases[] = {
      {L"CompanyName", L"kelvarn"}, {L"FileDescription", L"Kelvarn"}, {L"FileVersion", L"0.1.0"},
      {L"ProductName", L"Kelvarn"}, {L"ProductVersion", L"0.1.0"},
  };
  for (const auto& c : cases) {
    // The block name is the language and code page in hexadecimal: 0000 and 04b0, the pair the
    // translation table lists.
    auto value = info->string_value(L"000004b0", c.name);
    ASSERT_TRUE(value.ok()) << value.error();
    // The pointer difference is the index of the case, printed because the names are wide strings.
    EXPECT_EQ(*value, std::wstring(c.value)) << "case " << &c - cases;
  }
  // 0409 is US English with the same Unicode code page.
  EXPECT_FALSE(info->string_value(L"040904b0", L"ProductName").ok())
      << "a language-specific table exists besides the neutral one";
}

TEST(VersionResource, FixedPartIsVersion0_1_0_0OfAnApplication) {
  auto info = own_version_info();
  ASSERT_TRUE(info.ok()) << info.error();
  auto fixed = info->fixed_fields();
  // The first 0x00000001 splits into major 0 and minor 1, and the 0 after it into patch 0 and
  // build 0. The product version repeats the pair.
  ASSERT_TRUE(fixed.ok()) << fixed.error();
  // High word major, low word minor; then patch and build.
  EXPECT_EQ(*fixed, (std::vector<std::uint32_t>{0x00000001, 0, 0x00000001, 0, VFT_APP}));
}

// Copies the bytes unconverted, which suits the ASCII searches in the test. On failure the text is
// empty and the failure is already recorded.
std::string manifest_text() {
  auto manifest = own_resource(kRtManifest, KELVARN_MANIFEST_ID);
  EXPECT_TRUE(manifest.ok()) << manifest.error();
  return manifest.ok() ? std::string(manifest->begin(), manifest->end()) : std::string();
}

TEST(ManifestResource, DependsOnCommonControls6) {
  const std::string text = manifest_text();
  // The name is the anchor; the searches below go outwards from it in both directions.
  const std::size_t name = text.find("name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_NE(name, std::string::npos) << text;
  // The attributes of that one assembly identity: from its opening "<" to its closing "/>".
  const std::size_t start = text.rfind('<', name);
  const std::size_t end = text.find("/>", name);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string identity = text.substr(start, end - start);
  // rfind with position 0 matches at the very start or not at all, so the name must belong to an
  // assemblyIdentity element.
  EXPECT_EQ(identity.rfind("<assemblyIdentity", 0), 0u) << identity;
  for (const char* attribute : {"type=\"win32\"", "version=\"6.0.0.0\"",
                                "publicKeyToken=\"6595b64144ccf1df\"", "processorArchitecture"}) {
    EXPECT_NE(identity.find(attribute), std::string::npos) << attribute << " missing: " << identity;
  }
  // Searches backwards from the identity, so the opening tag has to come before it in the text.
  EXPECT_NE(text.rfind("<dependentAssembly>", start), std::string::npos);
}

TEST(ManifestResource, LoaderTakesCommonControlsFromTheVersion6Assembly) {
  // Tests the manifest's effect where the test above reads its text: the redirection is present if
  // the loader applied it.
  auto identity = redirecting_assembly(L"comctl32.dll");
  ASSERT_TRUE(identity.ok()) << identity.error() << ": the manifest was not applied";
  // The comma ends the name, so a longer name with the same beginning does not match.
  EXPECT_EQ(identity->rfind(L"Microsoft.Windows.Common-Controls,", 0), 0u) << *identity;
  EXPECT_NE(identity->find(L"version=\"6.0."), std::wstring::npos) << *identity;
}

}  // namespace
}  // namespace kelvarn::windows_test
