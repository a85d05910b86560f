/*
 * Follows an application from assembly to exit. AppBuilder collects plug-ins, a command handler
 * and a setup hook, and build() either turns them into a BuiltApp or returns an error. The later
 * tests fill in a BuiltApp by hand, so that running the setup hook and finishing the plug-ins can
 * be checked without the builder.
 */
#include "shell/app_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvarn {
namespace {

// Smallest plug-in that can be registered: its name is what the builder compares, and it answers
// any operation with null.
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

// A configuration valid in all but possibly its label, so a failing build can be put down to the
// label or the plug-ins.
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
  // build() is called on an rvalue, which uses the builder up. The plug-ins are held by unique_ptr
  // and have to move into the result, so a builder is not used again afterwards.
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

// Each block has its own builder, since build() consumes it. A null plug-in, an empty window label
// and a repeated label are each refused before an app exists.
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

// Gives the hook an App to receive, without any real window behind it.
class NoWindows : public App {
 public:
  Window* window(std::string_view) override { return nullptr; }
};

TEST(AppBuilder, SetupHookFailuresBecomeTheStartUpMessage) {
  NoWindows running;
  struct Case {
    SetupHook hook;
    const char* message;  // null for success
  };
  // A missing hook counts as success. Returned errors and thrown exceptions get the same "Failed
  // to setup app: " prefix; a thrown value that is not a std::exception, such as 5, has no message
  // to show, so a fixed text takes its place.
  const Case cases[] = {
      {nullptr, nullptr},
      {[](App&) { return success(); }, nullptr},
      {[](App&) -> Result<void> { return make_error("no main window"); },
       "Failed to setup app: no main window"},
      {[](App&) -> Result<void> { throw std::runtime_error("boom"); }, "Failed to setup app: boom"},
      {[](App&) -> Result<void> { throw 5; }, "Failed to setup app: the setup hook failed"},
  };
  for (const Case& c : cases) {
    BuiltApp app;
    app.setup = c.hook;
    const Result<void> ran = run_setup_hook(app, running);
    if (c.message == nullptr) {
      EXPECT_TRUE(ran.ok()) << ran.error();
    } else {
      ASSERT_FALSE(ran.ok());
      EXPECT_EQ(ran.error(), c.message);
    }
  }
}

class ExitingPlugin : public NamedPlugin {
 public:
  // The base class is built first and copies the name, so moving it into name_ afterwards is fine.
  // The second copy is needed because the base keeps its own private.
  ExitingPlugin(std::string name, std::vector<std::string>& log, bool throws)
      : NamedPlugin(name), name_(std::move(name)), log_(log), throws_(throws) {}
  void on_exit() override {
    // Logs before throwing, so a failing plug-in still leaves its mark.
    log_.push_back(name_);
    if (throws_) throw std::runtime_error("exit failed");
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool throws_;
};

TEST(AppBuilder, EveryPluginFinishesEvenAfterOneFails) {
  // Declared before app, so it outlives the plug-ins that hold a reference to it. The plug-in that
  // throws sits in the middle: "window" in the log proves that finish_plugins() carried on past
  // the exception.
  std::vector<std::string> log;
  BuiltApp app;
  app.plugins.push_back(std::make_unique<ExitingPlugin>("store", log, false));
  app.plugins.push_back(std::make_unique<ExitingPlugin>("dialog", log, true));
  app.plugins.push_back(std::make_unique<ExitingPlugin>("window", log, false));
  finish_plugins(app);
  EXPECT_EQ(log, (std::vector<std::string>{"store", "dialog", "window"}));
}

}  // namespace
}  // namespace kelvarn
