#include "host/app_composition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvarn {
namespace {

class NoWindows : public App {
 public:
  Window* window(std::string_view) override { return nullptr; }
};

TEST(AppComposition, EverySystemGetsThePluginsInOneOrderAroundItsOwnServices) {
  SettingsService settings("settings.json", LoadedSettings{});
  CommandDispatcher dispatcher(CommandServices{});
  bool setup_ran = false;
  Result<BuiltApp> app = compose_app(
      AppParts{nullptr, &settings, std::make_unique<QuickSavePlugin>(QuickSaveServices{}),
               std::make_unique<PanelKeyPlugin>(PanelKeyServices{}),
               std::make_unique<PastePlugin>(PasteServices{}), &dispatcher, [&setup_ran](App&) {
                 setup_ran = true;
                 return success();
               }});
  ASSERT_TRUE(app.ok()) << app.error();

  std::vector<std::string> names;
  for (const auto& plugin : app->plugins) names.emplace_back(plugin->name());
  EXPECT_EQ(names, (std::vector<std::string>{"store", "dialog", "app", "window", "settings",
                                             "quick_save", "panel_key", "paste"}));
  ASSERT_FALSE(app->config.windows.empty());
  EXPECT_EQ(app->config.windows.front().label, "main");
  ASSERT_TRUE(app->command_handler);

  NoWindows running;
  ASSERT_TRUE(run_setup_hook(*app, running).ok());
  EXPECT_TRUE(setup_ran) << "the main's own setup hook is the application's";
}

}  // namespace
}  // namespace kelvarn
