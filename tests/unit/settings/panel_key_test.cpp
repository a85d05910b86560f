#include "host/panel_key/panel_key_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/panel_key/panel_key_settings.h"
#include "platform/global_shortcut.h"
#include "tests/shared/fake_window.h"
#include "tests/shared/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::HostSettings;
using kelvarn::PanelKeyPlugin;
using kelvarn::PanelKeyServices;

// Holds what it was last bound with; a combination on the refused list is taken by another
// program.
class RecordedShortcut final : public kelvarn::GlobalShortcut {
 public:
  std::string held;
  std::vector<std::string> refused;
  std::function<void()> press;

  kelvarn::Result<void> bind(const std::string& accelerator,
                             std::function<void()> on_press) override {
    unbind();
    for (const std::string& taken : refused) {
      if (taken == accelerator) return kelvarn::make_error(accelerator + " is already taken");
    }
    held = accelerator;
    press = std::move(on_press);
    return kelvarn::success();
  }
  void unbind() override {
    held.clear();
    press = nullptr;
  }
  std::string label(const std::string& accelerator) const override {
    return "[" + accelerator + "]";
  }
};

struct Panel {
  RecordedShortcut shortcut;
  kelvarn::testing::FakeWindow window;
  bool focused = false;
  PanelKeyPlugin plugin{PanelKeyServices{&shortcut, [this] { return focused; }}};
};

TEST(PanelKey, APressHidesAFocusedPanelAndBringsAnyOtherForward) {
  Panel panel;
  panel.plugin.attach(&panel.window, "<Super>p");
  ASSERT_EQ(panel.shortcut.held, "<Super>p");

  // Hidden, or shown behind another window: either way it comes forward, raised and focused.
  panel.shortcut.press();
  panel.focused = true;
  panel.shortcut.press();
  panel.focused = false;
  panel.shortcut.press();
  EXPECT_EQ(panel.window.calls,
            (std::vector<std::string>{"bring_to_front ", "minimize", "bring_to_front "}));
}

TEST(PanelKey, UnsetHoldsNothingAndARefusedCombinationKeepsTheOneBefore) {
  Panel panel;
  panel.plugin.attach(&panel.window, "");
  EXPECT_EQ(panel.shortcut.held, "");
  EXPECT_EQ(panel.shortcut.press, nullptr);

  ASSERT_TRUE(panel.plugin.use_shortcut("<Control><Alt>h"));
  panel.shortcut.refused = {"<Super>h"};
  const auto refused = panel.plugin.use_shortcut("<Super>h");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "<Super>h is already taken");
  EXPECT_EQ(panel.shortcut.held, "<Control><Alt>h");

  ASSERT_TRUE(panel.plugin.use_shortcut(""));
  EXPECT_EQ(panel.shortcut.held, "");
}

TEST(PanelKey, ThePluginAnswersWithTheShortcutItHolds) {
  Panel panel;
  panel.plugin.attach(&panel.window, "<Super>p");
  kelvarn::Reply reply{false, ""};
  panel.plugin.invoke(
      "shortcut", kelvarn::Invocation{
                      "plugin:panel_key|shortcut", "{}", nullptr,
                      kelvarn::Responder([&reply](kelvarn::Reply r) { reply = std::move(r); })});
  ASSERT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(
      reply.body,
      R"({"accelerator":"<Super>p","label":"[<Super>p]","error":null,"heldByDesktop":false})");
}

// A file written by hand may give both shortcuts one combination: quick save keeps it.
TEST(PanelKey, AtTheStartAShortcutThatClashesIsLeftUnheld) {
  HostSettings settings;
  settings.show_panel_shortcut = "<Alt><Control>V";
  EXPECT_EQ(kelvarn::panel_key_at_start(settings), "");
  settings.show_panel_shortcut = "<Super>p";
  EXPECT_EQ(kelvarn::panel_key_at_start(settings), "<Super>p");
}

// A change from the menu is taken before it is kept.
TEST(PanelKey, TheSettingIsTakenThenKept) {
  const fs::path folder = kelvarn::testing::make_temp_folder("panel-key");
  const fs::path file = folder / "settings.json";
  {
    kelvarn::SettingsService settings(file, kelvarn::load_settings(file));
    Panel panel;
    panel.plugin.attach(&panel.window, kelvarn::panel_key_at_start(settings.current()));
    kelvarn::apply_settings_with_panel_key(settings, panel.plugin);
    panel.shortcut.refused = {"<Super>x"};
    EXPECT_FALSE(settings.change("showPanelShortcut", "<Super>x"));
    ASSERT_TRUE(settings.change("showPanelShortcut", "<Super>p"));
    EXPECT_EQ(panel.shortcut.held, "<Super>p");
  }
  kelvarn::SettingsService reopened(file, kelvarn::load_settings(file));
  EXPECT_EQ(reopened.current().show_panel_shortcut, "<Super>p");
  fs::remove_all(folder);
}

}  // namespace
