#include "shell/bridge_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "call_recorder.h"
#include "tests/shared/fake_window.h"

namespace kelvarn {
namespace {

using testing::Answers;
using testing::FakeWindow;
using testing::make_call;

// Records what reaches it; answers only the operations it knows.
class RecordingPlugin : public Plugin {
 public:
  explicit RecordingPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  // The call is noted before anything else happens, so even an operation that throws leaves a
  // trace. "keep" stores the invocation with its responder and returns unanswered, to imitate a
  // plug-in that replies later.
  void invoke(std::string_view operation, Invocation invocation) override {
    seen.push_back(std::string(operation) + " " + invocation.args_json);
    if (operation == "throw") throw std::runtime_error("boom");
    if (operation == "keep") {
      kept.push_back(std::move(invocation));
      return;
    }
    invocation.responder.resolve_json("\"" + name_ + ":" + std::string(operation) + "\"");
  }
  std::vector<std::string> seen;
  std::vector<Invocation> kept;

 private:
  std::string name_;
};

struct RouterFixture : ::testing::Test {
  RouterFixture() {
    for (const char* name : {"plugin:store|load", "plugin:store|throw", "plugin:store|keep",
                             "plugin:dialog|open", "plugin:tray|new"}) {
      list.grant(name, AccessGrant{true, {"main"}});
    }
    list.grant_program_commands(AccessGrant{true, {"main"}});
    auto owned_store = std::make_unique<RecordingPlugin>("store");
    auto owned_dialog = std::make_unique<RecordingPlugin>("dialog");
    store = owned_store.get();
    dialog = owned_dialog.get();
    plugins.push_back(std::move(owned_store));
    plugins.push_back(std::move(owned_dialog));
    handler = [this](Invocation& call) {
      handled.push_back(call.command);
      if (call.command != "path_exists") return false;
      call.responder.resolve_bool(true);
      return true;
    };
  }

  // Routes one call from the given window (none if null) and returns what came back so far.
  std::shared_ptr<Answers> send(std::string command, bool local, Window* from) {
    auto answers = std::make_shared<Answers>();
    // Built afresh for each call, so a test that changes the handler first, as
    // MissingHandlerStillAnswers does, sees the change take effect.
    const BridgeRouter router(list, plugins, handler);
    router.route(make_call(std::move(command), answers, R"({"k":1})", from), local);
    return answers;
  }

  // For calls that are answered at once. Without a window given it uses the fixture's own, so a
  // test that needs no window at all has to call send() instead.
  Reply route(std::string command, bool local = true, Window* from = nullptr) {
    const auto answers = send(std::move(command), local, from ? from : &window);
    EXPECT_EQ(answers->replies.size(), 1u) << "every call is answered exactly once";
    return answers->replies.empty() ? Reply{} : answers->replies.front();
  }

  AccessList list;
  std::vector<std::unique_ptr<Plugin>> plugins;
  RecordingPlugin* store = nullptr;
  RecordingPlugin* dialog = nullptr;
  CommandHandler handler;
  std::vector<std::string> handled;
  FakeWindow window;
};

TEST_F(RouterFixture, GrantedOperationReachesItsPluginWithTheArguments) {
  const Reply reply = route("plugin:store|load");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.body, "\"store:load\"");
  EXPECT_EQ(store->seen, std::vector<std::string>{R"(load {"k":1})"});
  EXPECT_TRUE(dialog->seen.empty());
  EXPECT_TRUE(handled.empty()) << "plug-in calls never reach the command handler";
}

TEST_F(RouterFixture, RefusalsNeverReachAPlugin) {
  struct Case {
    const char* command;
    bool local;
    const char* label;
  };
  // Each row breaks one condition: an operation not granted, a different letter case, a non-local
  // page, and a window with another label. The reply has the same wording in all four.
  for (const Case& c :
       {Case{"plugin:store|values", true, "main"}, Case{"plugin:store|Load", true, "main"},
        Case{"plugin:store|load", false, "main"}, Case{"plugin:store|load", true, "second"}}) {
    FakeWindow from(c.label);
    const Reply reply = route(c.command, c.local, &from);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.body, std::string("Command ") + c.command + " not allowed by ACL");
  }
  EXPECT_TRUE(store->seen.empty());
  EXPECT_TRUE(handled.empty());
}

// Permission and presence are separate checks: the access list says yes, but no plug-in named tray
// exists, so the text differs from a refusal.
TEST_F(RouterFixture, GrantedOperationWithoutAPluginIsNotAvailable) {
  const Reply reply = route("plugin:tray|new");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "plugin:tray|new is not available on this platform");
}

TEST_F(RouterFixture, BareNamesReachTheHandlerFromTheLocalPageOfMain) {
  const Reply reply = route("path_exists");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.body, "true");
  EXPECT_EQ(handled, std::vector<std::string>{"path_exists"});
  EXPECT_TRUE(store->seen.empty()) << "program commands never reach a plug-in";
}

// The program's commands get the plug-ins' origin check: a page of another origin, another
// window or a call without one never reaches the handler, whatever the name.
TEST_F(RouterFixture, BareNamesFromAnywhereElseAreRefused) {
  struct Case {
    const char* command;
    bool local;
    const char* label;
  };
  for (const Case& c :
       {Case{"path_exists", false, "main"}, Case{"save_text_to_folder", false, "main"},
        Case{"create_folder_path", true, "second"}, Case{"nope", false, "main"}}) {
    FakeWindow from(c.label);
    const Reply reply = route(c.command, c.local, &from);
    EXPECT_FALSE(reply.ok) << c.command;
    EXPECT_EQ(reply.body, std::string("Command ") + c.command + " not allowed by ACL");
  }
  const auto answers = send("path_exists", true, nullptr);
  ASSERT_EQ(answers->replies.size(), 1u);
  EXPECT_EQ(answers->replies[0].body, "Command path_exists not allowed by ACL");
  EXPECT_TRUE(handled.empty());
}

TEST_F(RouterFixture, UnknownCommandsAreNotFound) {
  // None of these starts with "plugin:", so they count as bare names and reach the handler, which
  // returns false. "plugin" lacks the colon, and "plugins:" has an extra letter before it.
  for (const char* name : {"Path_exists", "nope", "", "plugin", "plugins:store|load"}) {
    const Reply reply = route(name);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.body, std::string("Command ") + name + " not found");
  }
}

TEST_F(RouterFixture, MissingHandlerStillAnswers) {
  handler = nullptr;
  const Reply reply = route("close_window");
  EXPECT_EQ(reply.body, "Command close_window not found");
}

TEST_F(RouterFixture, AThrowingPluginIsAnsweredWithAnError) {
  const Reply reply = route("plugin:store|throw");
  EXPECT_FALSE(reply.ok);
  // The router catches the exception and passes its text on, so the page is not left waiting for a
  // reply.
  EXPECT_EQ(reply.body, "Internal error: boom");
}

TEST_F(RouterFixture, APluginMayAnswerLaterButOnlyOnce) {
  // send() has returned and its router is gone, yet the kept invocation can still be answered,
  // because its responder holds the answers itself.
  const auto answers = send("plugin:store|keep", true, &window);
  EXPECT_TRUE(answers->replies.empty());
  ASSERT_EQ(store->kept.size(), 1u);
  // Copies share one "already answered" state: the copy's null counts, and the rejection through
  // the original is dropped.
  Responder copy = store->kept[0].responder;
  copy.resolve_null();
  store->kept[0].responder.reject("late");
  ASSERT_EQ(answers->replies.size(), 1u);
  EXPECT_EQ(answers->replies[0].body, "null");
}

TEST(SplitPluginCall, SplitsOnlyWellFormedNames) {
  PluginCall call;
  ASSERT_TRUE(split_plugin_call("plugin:store|load", call));
  EXPECT_EQ(call.plugin, "store");
  EXPECT_EQ(call.operation, "load");
  // The split is at the first "|", so the plug-in is "a" and the rest, "b|c", is the operation.
  // Both parts must be non-empty.
  ASSERT_TRUE(split_plugin_call("plugin:a|b|c", call));
  EXPECT_EQ(call.plugin, "a");
  EXPECT_EQ(call.operation, "b|c");
  for (const char* bad : {"plugin:|load", "plugin:store|", "plugin:store", "store|load", ""}) {
    EXPECT_FALSE(split_plugin_call(bad, call)) << bad;
  }
}

}  // namespace
}  // namespace kelvarn
