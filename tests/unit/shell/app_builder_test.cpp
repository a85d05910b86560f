#include "shell/app_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelvarn {
namespace {

class NamedPlugin : public Plugin {
 public:
  explicit NamedPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  void invoke(std::string_view, Invocation invocation) override {
    invocation.responder.resolve_null();
  }

 private:
  std::string name_;
};

AppConfig one_window(std::string label) {
  AppConfig config;
  WindowConfig window;
  window.label = std::move(label);
  config.windows.push_back(window);
  return config;
}

TEST(AppBuilder, KeepsPluginsInRegistrationOrderWithHandlerAndHook) {
  AppBuilder builder;
  builder.plugin(std::make_unique<NamedPlugin>("store"))
      .plugin(std::make_unique<NamedPlugin>("dialog"))
      .command_handler([](Invocation&) { return false; })
      .setup([](App&) { return success(); });
  Result<BuiltApp> app = std::move(builder).build(one_window("main"));
  ASSERT_TRUE(app.ok()) << app.error();
  ASSERT_EQ(app->plugins.size(), 2u);
  EXPECT_EQ(app->plugins[0]->name(), "store");
  EXPECT_EQ(app->plugins[1]->name(), "dialog");
  EXPECT_TRUE(static_cast<bool>(app->command_handler));
  EXPECT_TRUE(static_cast<bool>(app->setup));
  EXPECT_EQ(app->config.windows[0].label, "main");
}

TEST(AppBuilder, RefusesAPluginRegisteredTwice) {
  AppBuilder builder;
  builder.plugin(std::make_unique<NamedPlugin>("store"))
      .plugin(std::make_unique<NamedPlugin>("store"));
  const Result<BuiltApp> app = std::move(builder).build(one_window("main"));
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), "plug-in store is registered twice");
}

TEST(AppBuilder, RefusesEmptyPluginsAndBadWindowLabels) {
  {
    AppBuilder builder;
    builder.plugin(nullptr);
    EXPECT_FALSE(std::move(builder).build(one_window("main")).ok());
  }
  {
    AppBuilder builder;
    EXPECT_FALSE(std::move(builder).build(one_window("")).ok());
  }
  {
    AppConfig config = one_window("main");
    config.windows.push_back(config.windows[0]);
    AppBuilder builder;
    const Result<BuiltApp> app = std::move(builder).build(config);
    ASSERT_FALSE(app.ok());
    EXPECT_EQ(app.error(), "window label main is used twice");
  }
}

}  // namespace
}  // namespace kelvarn
