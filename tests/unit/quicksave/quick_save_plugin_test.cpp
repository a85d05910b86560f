// The quick-save plug-in's hand-over to the page: what the clipboard watch takes before the page
// listens is kept (the newest few) and saved once it does; a press with no holster to save into
// is told to the desktop.

#include "quicksave/quick_save_plugin.h"

#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/clipboard_reader.h"
#include "platform/clipboard_watcher.h"
#include "platform/notifier.h"
#include "tests/unit/commands/test_support.h"
#include "tests/unit/quicksave/plugin_fakes.h"
#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

using testing::Loop;
using testing::PageWindow;
using testing::parsed;
using testing::TempTree;

// Answers each read with the text of the copy made last.
class CopiedTexts final : public ClipboardReader {
 public:
  std::string current;

  void read_image(std::function<void(Result<ClipboardImage>)> done) override {
    done(no_clipboard_image());
  }
  void read_item(std::function<void(Result<ClipboardItem>)> done) override {
    done(ClipboardItem{ClipboardText{current}});
  }
};

// Tells of a new copy when the test says so.
class ManualWatcher final : public ClipboardWatcher {
 public:
  std::function<void()> on_change;

  Result<void> start(std::function<void()> changed) override {
    on_change = std::move(changed);
    return success();
  }
  void stop() override { on_change = nullptr; }
};

// Keeps what the desktop is told.
class RecordingNotifier final : public Notifier {
 public:
  std::vector<SavedNotice> saved;
  std::vector<FailureNotice> failures;

  void notify(const SavedNotice& notice) override { saved.push_back(notice); }
  void notify_failure(const FailureNotice& notice) override { failures.push_back(notice); }
};

class QuickSave {
 public:
  QuickSave() : plugin(services()) { plugin.attach(&window); }

  void copy(const std::string& text) {
    reader.current = text;
    ASSERT_TRUE(watcher.on_change) << "the watch is not running";
    watcher.on_change();
  }

  Reply call(const std::string& operation, const std::string& args = "{}") {
    return testing::call_plugin(plugin, loop, operation, args);
  }

  static std::string save_args(const std::string& folder, const std::string& watched) {
    return nlohmann::json{{"folderPath", folder},
                          {"holsterName", "Notes"},
                          {"imageName", "screenshot-2026-01-02-030405"},
                          {"noteName", "note-2026-01-02-030405"},
                          {"watched", watched}}
        .dump();
  }

  CopiedTexts reader;
  ManualWatcher watcher;
  RecordingNotifier notifier;
  bool notifications_on = true;
  Loop loop;
  PageWindow window;
  QuickSavePlugin plugin;

 private:
  QuickSaveServices services() {
    QuickSaveServices made;
    made.clipboard = &reader;
    made.watcher = &watcher;
    made.notifier = &notifier;
    made.notifications_on = [this] { return notifications_on; };
    made.post_to_main_loop = [this](std::function<void()> task) { loop.post(std::move(task)); };
    return made;
  }
};

TEST(QuickSavePlugin, CopiesBeforeThePageListensAreHandedOverWhenItDoes) {
  TempTree tree;
  tree.put("notes/.keep", "");
  QuickSave quick;
  ASSERT_TRUE(quick.plugin.use_watch({true, true}).ok());
  quick.window.events.clear();
  // More copies than are kept: the oldest are let go, the newest four wait.
  for (int copy = 1; copy <= 6; ++copy) quick.copy("copy " + std::to_string(copy));
  EXPECT_TRUE(quick.window.events.empty()) << "no page is listening yet";

  const nlohmann::json answer = parsed(quick.call("listen"));
  EXPECT_EQ(answer["watching"], true);
  ASSERT_EQ(answer["watched"].size(), 4u);
  std::vector<std::string> saved;
  for (const auto& id : answer["watched"]) {
    const nlohmann::json done =
        parsed(quick.call("save", QuickSave::save_args(tree.path("notes"), id.get<std::string>())));
    ASSERT_EQ(done["names"].size(), 1u);
    saved.push_back(tree.read("notes/" + done["names"][0].get<std::string>()));
  }
  EXPECT_EQ(saved, (std::vector<std::string>{"copy 3", "copy 4", "copy 5", "copy 6"}));

  // Handed over once: a second listen has none, and later copies go to the page as they come.
  EXPECT_TRUE(parsed(quick.call("listen"))["watched"].empty());
  quick.copy("copy 7");
  ASSERT_EQ(quick.window.events.size(), 1u);
  EXPECT_EQ(quick.window.events[0].first, "kelvarn:quick-save-requested");
}

TEST(QuickSavePlugin, TheSameCopyTwiceBeforeThePageListensWaitsOnce) {
  QuickSave quick;
  ASSERT_TRUE(quick.plugin.use_watch({true, true}).ok());
  quick.copy("same");
  quick.copy("same");
  EXPECT_EQ(parsed(quick.call("listen"))["watched"].size(), 1u);
}

TEST(QuickSavePlugin, APressWithNoActiveHolsterIsToldToTheDesktopWhileNotificationsAreOn) {
  for (const bool on : {true, false}) {
    QuickSave quick;
    quick.notifications_on = on;
    const Reply reply = quick.call("no_holster");
    ASSERT_TRUE(reply.ok) << reply.body;
    EXPECT_EQ(reply.body, "null");
    EXPECT_TRUE(quick.notifier.saved.empty());
    if (!on) {
      EXPECT_TRUE(quick.notifier.failures.empty()) << "notifications are off";
      continue;
    }
    ASSERT_EQ(quick.notifier.failures.size(), 1u);
    EXPECT_EQ(quick.notifier.failures[0].summary, "Nothing saved");
    EXPECT_EQ(quick.notifier.failures[0].body, "No holster is active");
  }
}

}  // namespace
}  // namespace kelvarn
