/*
 * Pins the values that make_app_config() returns, so that a change to the program's identity,
 * window or icon has to be repeated here deliberately.
 */
#include "host/app_config.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

TEST(AppConfig, Identity) {
  const AppConfig config = make_app_config();
  EXPECT_EQ(config.identity.product_name, "Kelvarn");
  EXPECT_EQ(config.identity.version, "0.1.0");
  EXPECT_EQ(config.identity.identifier, "com.kelvarn.app");
}

// The width may vary from 200 to 700 and starts at 280. ASSERT on the count protects the
// windows[0] access below.
TEST(AppConfig, OneMainWindowNarrowAndFrameless) {
  const AppConfig config = make_app_config();
  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig& main = config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_TRUE(main.create);
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.width, 280);
  EXPECT_EQ(main.height, 900);
  EXPECT_EQ(main.min_width, 200);
  EXPECT_EQ(main.max_width, 700);
  // Unset optionals, not zeros: the configuration sets no limit on the height and names no start
  // position.
  EXPECT_FALSE(main.min_height.has_value());
  EXPECT_FALSE(main.max_height.has_value());
  EXPECT_FALSE(main.x.has_value());
  EXPECT_FALSE(main.y.has_value());
  EXPECT_EQ(main.title, "Kelvarn");
  EXPECT_FALSE(main.decorations);
  EXPECT_TRUE(main.resizable);
  EXPECT_TRUE(main.focus);
  EXPECT_TRUE(main.visible);
  EXPECT_FALSE(main.center);
  EXPECT_FALSE(main.always_on_top);
  EXPECT_FALSE(main.skip_taskbar);
  EXPECT_FALSE(main.transparent);
}

TEST(AppConfig, IconIsASixteenPixelAccentSquare) {
  const RgbaImage icon = make_app_config().window_icon;
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  // 16 x 16 pixels with 4 bytes each make 1024. The loop steps by 4 to check each pixel's red,
  // green, blue and alpha; 0xFF means fully opaque.
  ASSERT_EQ(icon.pixels.size(), 1024u);
  for (std::size_t i = 0; i < icon.pixels.size(); i += 4) {
    EXPECT_EQ(icon.pixels[i], 0x22);
    EXPECT_EQ(icon.pixels[i + 1], 0xC5);
    EXPECT_EQ(icon.pixels[i + 2], 0x5E);
    EXPECT_EQ(icon.pixels[i + 3], 0xFF);
  }
}

}  // namespace
}  // namespace kelvarn
