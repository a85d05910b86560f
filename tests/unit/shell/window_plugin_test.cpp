#include "shell/plugins/window/window_plugin.h"

#include <gtest/gtest.h>

#include <memory>

#include "call_recorder.h"
#include "tests/shared/fake_window.h"

namespace kelvarn {
namespace {

using testing::Answers;
using testing::FakeWindow;
using testing::make_call;

struct WindowPluginTest : ::testing::Test {
  // Runs one operation and returns its reply, which is read right after invoke returns, so the
  // plugin has to answer before that and exactly once. A null target means the fixture's own
  // window.
  Reply call(const std::string& operation, const std::string& args = "{}",
             Window* target = nullptr) {
    auto answers = std::make_shared<Answers>();
    plugin.invoke(operation, make_call("plugin:window|" + operation, answers, args,
                                       target ? target : &window));
    EXPECT_EQ(answers->replies.size(), 1u) << operation;
    // Without a reply an empty one is returned, so the first element of an empty list is not read.
    return answers->replies.empty() ? Reply{} : answers->replies[0];
  }
  WindowPlugin plugin;
  FakeWindow window;
};

TEST_F(WindowPluginTest, OperationsReachTheWindow) {
  struct Case {
    const char* operation;
    const char* args;
    const char* logged;
  };
  for (const Case& c : {Case{"set_position", R"({"x":12.5,"y":-40})", "position 12.5 -40"},
                        Case{"set_size", R"({"width":300,"height":800})", "size 300 800"},
                        Case{"set_resizable", R"({"value":false})", "fixed"},
                        Case{"minimize", "{}", "minimize"}, Case{"close", "{}", "close"}}) {
    window.calls.clear();
    const Reply reply = call(c.operation, c.args);
    EXPECT_TRUE(reply.ok) << c.operation << ": " << reply.body;
    EXPECT_EQ(reply.body, "null");
    EXPECT_EQ(window.calls, std::vector<std::string>{c.logged}) << c.operation;
  }
}

TEST_F(WindowPluginTest, BadArgumentsChangeNothing) {
  struct Case {
    const char* operation;
    const char* args;
    const char* error;
  };
  for (const Case& c :
       {Case{"set_position", R"({"x":1})",
             "invalid args `y` for command `plugin:window|set_position`: command "
             "plugin:window|set_position missing required key y"},
        Case{"set_position", R"({"x":"1","y":2})",
             "invalid args `x` for command `plugin:window|set_position`: invalid type: string, "
             "expected a number"},
        Case{"set_size", R"({"width":0,"height":10})", "A window size must be positive"},
        Case{"set_resizable", R"({"value":null})",
             "invalid args `value` for command `plugin:window|set_resizable`: invalid type: "
             "null, expected a boolean"},
        Case{"set_size", "oops",
             "invalid args for command `plugin:window|set_size`: expected a JSON object"}}) {
    const Reply reply = call(c.operation, c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.body, c.error);
  }
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(WindowPluginTest, QueriesAnswerJson) {
  const Monitor hdmi{"HDMI \"1\"", {-1920, 0}, {3840, 2160}, 2.0};
  window.outer_position_result = PhysicalPosition{-20, 40};
  window.outer_size_result = PhysicalSize{560, 1800};
  window.scale_factor_result = 2.0;
  window.current_monitor_result = std::optional<Monitor>(hdmi);
  window.primary_monitor_result = make_error("no display");
  window.available_monitors_result =
      std::vector<Monitor>{hdmi, Monitor{"DP-2", {0, 0}, {1920, 1080}, 1.0}};
  window.start_dragging_result = make_error("No mouse button is pressed");
  window.title_text = "Kelvarn \"panel\"";
  struct Case {
    const char* operation;
    bool ok;
    const char* body;
  };
  for (const Case& c : {
           Case{"outer_position", true, R"({"x":-20,"y":40})"},
           Case{"inner_size", true, R"({"width":560,"height":1800})"},
           Case{"scale_factor", true, "2"},
           Case{"current_monitor", true,
                R"({"name":"HDMI \"1\"","position":{"x":-1920,"y":0},)"
                R"("size":{"width":3840,"height":2160},"scaleFactor":2})"},
           Case{"primary_monitor", false, "no display"},
           Case{"available_monitors", true,
                R"([{"name":"HDMI \"1\"","position":{"x":-1920,"y":0},)"
                R"("size":{"width":3840,"height":2160},"scaleFactor":2},)"
                R"({"name":"DP-2","position":{"x":0,"y":0},)"
                R"("size":{"width":1920,"height":1080},"scaleFactor":1}])"},
           Case{"title", true, R"("Kelvarn \"panel\"")"},
           Case{"is_resizable", true, "true"},
           Case{"is_maximized", true, "false"},
           Case{"start_dragging", false, "No mouse button is pressed"},
           Case{"maximize", false, "plugin:window|maximize is not available on this platform"},
       }) {
    const Reply reply = call(c.operation);
    EXPECT_EQ(reply.ok, c.ok) << c.operation;
    EXPECT_EQ(reply.body, c.body) << c.operation;
  }
}

TEST_F(WindowPluginTest, CurrentMonitorMayBeNone) {
  window.current_monitor_result = std::optional<Monitor>();
  EXPECT_EQ(call("current_monitor").body, "null");
}

TEST_F(WindowPluginTest, WithoutAWindowEverythingRejects) {
  auto answers = std::make_shared<Answers>();
  // Calls the plugin directly, since the fixture's helper would replace a null target with its own
  // window.
  plugin.invoke("close", make_call("plugin:window|close", answers, "{}", nullptr));
  ASSERT_EQ(answers->replies.size(), 1u);
  EXPECT_FALSE(answers->replies[0].ok);
  EXPECT_EQ(answers->replies[0].body, "The calling page is not held by a window");
}

}  // namespace
}  // namespace kelvarn
