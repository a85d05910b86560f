#include "shell/app_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/shell/fake_backend.h"

namespace kelvarn {
namespace {

using testing::BackendWindow;

class ScriptedPlugin : public Plugin {
 public:
  ScriptedPlugin(std::string name, std::string script, std::vector<std::string>& log)
      : name_(std::move(name)), script_(std::move(script)), log_(log) {}
  std::string_view name() const override { return name_; }
  void invoke(std::string_view, Invocation invocation) override {
    invocation.responder.resolve_null();
  }
  std::string init_script() const override { return script_; }
  void on_exit() override { log_.push_back("finish " + name_); }

 private:
  std::string name_;
  std::string script_;
  std::vector<std::string>& log_;
};

// Records every hook in the order the core calls it; the loop runs what the test gives it.
class FakeApp final : public AppCore {
 public:
  FakeApp(BuiltApp app, std::vector<std::string>& log) : AppCore(std::move(app), {}), log_(log) {}

  BackendWindow& backend(std::size_t index) {
    return static_cast<BackendWindow&>(*slots()[index].window);
  }
  std::size_t window_count() { return slots().size(); }
  std::vector<std::string> scripts() const { return start_scripts("bridge"); }

  std::optional<std::string> fail_prepare;
  std::optional<std::string> fail_window;
  std::optional<std::string> fail_load;
  std::function<void(FakeApp&)> in_loop;
  int quits = 0;

 private:
  Result<void> prepare_impl() override {
    log_.push_back("prepare");
    if (fail_prepare) return make_error(*fail_prepare);
    return success();
  }
  Result<std::unique_ptr<WindowBase>> create_window_impl(
      const WindowConfig& config, std::function<void()> on_destroyed) override {
    log_.push_back("create " + config.label);
    if (fail_window) return make_error(*fail_window);
    return std::unique_ptr<WindowBase>(
        std::make_unique<BackendWindow>(config.label, std::move(on_destroyed)));
  }
  std::string page_url_impl(const std::string& page) const override { return "app://" + page; }
  Result<void> load_pages_impl() override {
    for (Slot& slot : slots()) log_.push_back("load " + slot.url);
    if (fail_load) return make_error(*fail_load);
    return success();
  }
  void show_impl(WindowBase& window) override { log_.push_back("show " + window.label()); }
  int run_loop_impl() override {
    log_.push_back("loop");
    if (in_loop) in_loop(*this);
    log_.push_back(quits > 0 ? "loop ended" : "loop still running");
    return 7;
  }
  void quit_loop_impl() override {
    ++quits;
    log_.push_back("quit");
  }
  void plugins_finished_impl() override { log_.push_back("plugins finished"); }

  std::vector<std::string>& log_;
};

WindowConfig window_config(std::string label, std::string url = "index.html") {
  WindowConfig config;
  config.label = std::move(label);
  config.url = std::move(url);
  return config;
}

BuiltApp built_app(std::vector<WindowConfig> windows, std::vector<std::string>& log,
                   SetupHook setup = {}) {
  BuiltApp app;
  app.config.identity.product_name = "Kelvarn";
  app.config.windows = std::move(windows);
  app.plugins.push_back(std::make_unique<ScriptedPlugin>("store", "store();", log));
  app.plugins.push_back(std::make_unique<ScriptedPlugin>("window", "", log));
  app.setup = std::move(setup);
  return app;
}

TEST(AppStart, CreatesLoadsRunsTheSetupHookAndShowsInThatOrder) {
  std::vector<std::string> log;
  WindowConfig hidden = window_config("hidden", "hidden.html");
  hidden.visible = false;
  WindowConfig skipped = window_config("skipped");
  skipped.create = false;
  FakeApp app(
      built_app({window_config("main"), hidden, skipped}, log,
                [&log](App& running) {
                  log.push_back(running.window("main") ? "setup sees main" : "setup without main");
                  if (!running.window("skipped")) log.push_back("no skipped");
                  return success();
                }),
      log);
  ASSERT_TRUE(app.start().ok());
  EXPECT_EQ(log, (std::vector<std::string>{"prepare", "create main", "create hidden",
                                           "load app://index.html", "load app://hidden.html",
                                           "setup sees main", "no skipped", "show main"}));
}

TEST(AppStart, FailuresCarryTheTextOfTheirStep) {
  struct Case {
    const char* name;
    std::function<void(FakeApp&)> arrange;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"backend not ready", [](FakeApp& app) { app.fail_prepare = "no runtime"; },
       "error while running Kelvarn: no runtime"},
      {"window not created", [](FakeApp& app) { app.fail_window = "window main was not created"; },
       "Failed to setup app: window main was not created"},
      {"pages not loaded", [](FakeApp& app) { app.fail_load = "no filter"; },
       "error while running Kelvarn: no filter"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> log;
    FakeApp app(built_app({window_config("main")}, log), log);
    test.arrange(app);
    const Result<void> started = app.start();
    ASSERT_FALSE(started.ok()) << test.name;
    EXPECT_EQ(started.error(), test.expected) << test.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "show main"), 0) << test.name;
  }
}

TEST(AppStart, AFailingSetupHookShowsNoWindow) {
  std::vector<std::string> log;
  FakeApp app(built_app({window_config("main")}, log,
                        [](App&) -> Result<void> { return make_error("no main window"); }),
              log);
  const Result<void> started = app.start();
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "Failed to setup app: no main window");
  EXPECT_EQ(std::count(log.begin(), log.end(), "show main"), 0);
}

TEST(AppRun, TheLoopEndsWithTheLastWindowAndThenThePluginsFinish) {
  std::vector<std::string> log;
  FakeApp app(built_app({window_config("main"), window_config("other")}, log), log);
  ASSERT_TRUE(app.start().ok());
  app.in_loop = [&log](FakeApp& running) {
    running.backend(0).destroy_by_toolkit();
    log.push_back(running.quits == 0 ? "one window left" : "quit too early");
    running.backend(1).request_close();
    running.backend(1).page_answers();
  };
  log.clear();
  EXPECT_EQ(app.run(), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"loop", "one window left", "quit", "loop ended",
                                           "finish store", "finish window", "plugins finished"}));
  EXPECT_EQ(app.quits, 1);
  EXPECT_EQ(app.window("main"), nullptr) << "a window that is gone is not found";
}

TEST(AppRun, ClosingAllWindowsTakesEachOnesCloseOnceAndEndsTheLoop) {
  std::vector<std::string> log;
  FakeApp app(
      built_app({window_config("main"), window_config("other"), window_config("gone")}, log), log);
  ASSERT_TRUE(app.start().ok());
  app.in_loop = [](FakeApp& running) {
    running.backend(2).destroy_by_toolkit();
    running.backend(1).request_close();
    running.close_all_windows();
    EXPECT_EQ(running.backend(0).page_waits, 1);
    EXPECT_EQ(running.backend(1).page_waits, 1) << "a window already closing is not asked again";
    EXPECT_EQ(running.backend(2).page_waits, 0);
    EXPECT_EQ(running.quits, 0) << "the pages have not answered yet";
    running.backend(0).page_answers();
    running.backend(1).page_answers();
  };
  EXPECT_EQ(app.run(), 7);
  EXPECT_EQ(app.quits, 1);
}

TEST(AppRun, WindowsGoneBeforeTheLoopSkipItAndThePluginsStillFinish) {
  std::vector<std::string> log;
  FakeApp app(built_app({window_config("main")}, log), log);
  ASSERT_TRUE(app.start().ok());
  app.backend(0).destroy_by_toolkit();
  log.clear();
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"finish store", "finish window", "plugins finished"}));
  EXPECT_EQ(app.quits, 0) << "no loop was running to be quit";
}

TEST(AppRun, StartAndRunStopsAtAFailedStart) {
  std::vector<std::string> log;
  FakeApp app(built_app({window_config("main")}, log), log);
  app.fail_prepare = "no runtime";
  const Result<int> code = app.start_and_run();
  ASSERT_FALSE(code.ok());
  EXPECT_EQ(code.error(), "error while running Kelvarn: no runtime");
  EXPECT_EQ(std::count(log.begin(), log.end(), "loop"), 0);
}

TEST(AppScripts, TheBridgeComesFirstThenThePluginsInTheirOrder) {
  std::vector<std::string> log;
  FakeApp app(built_app({window_config("main")}, log), log);
  EXPECT_EQ(app.scripts(), (std::vector<std::string>{"bridge", "store();", ""}));
}

}  // namespace
}  // namespace kelvarn
