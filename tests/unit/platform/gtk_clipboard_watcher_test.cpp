// The clipboard watcher against a real X server: other programs (xclip) taking the clipboard are
// reported as they do it; this program's own copies and an owner that ends are not.

#include "platform/linux/gtk_clipboard_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/unit/platform/display_fixture.h"
#include "tests/unit/platform/x11_display.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::x11_display_ready;

class GtkClipboardWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVARN_NEED_DISPLAY();
    KELVARN_NEED_TOOL("xclip");
    std::ofstream(file_) << "copied text";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(file_, ignored);
  }

  // Another program takes the clipboard, and the server's news of it is let in.
  std::unique_ptr<ClipboardOwner> another_program_copies() {
    auto owner = std::make_unique<ClipboardOwner>("text/plain", file_);
    spin_for(milliseconds(300));
    return owner;
  }

  fs::path file_ = fs::temp_directory_path() / ("kelvarn-watch-" + std::to_string(getpid()));
};

TEST_F(GtkClipboardWatcherTest, ReportsEachNewOwnerOnce) {
  GtkClipboardWatcher watcher;
  int changes = 0;
  ASSERT_TRUE(watcher.start([&changes] { ++changes; }).ok());
  auto first = another_program_copies();
  EXPECT_EQ(changes, 1);
  auto second = another_program_copies();
  EXPECT_EQ(changes, 2);
  auto third = another_program_copies();
  EXPECT_EQ(changes, 3);
}

TEST_F(GtkClipboardWatcherTest, AnOwnerThatEndsIsNoNewContent) {
  GtkClipboardWatcher watcher;
  int changes = 0;
  auto owner = another_program_copies();
  ASSERT_TRUE(watcher.start([&changes] { ++changes; }).ok());
  owner.reset();
  spin_for(milliseconds(300));
  EXPECT_EQ(changes, 0);
}

TEST_F(GtkClipboardWatcherTest, OwnCopiesAreNotReported) {
  GtkClipboardWatcher watcher;
  int changes = 0;
  ASSERT_TRUE(watcher.start([&changes] { ++changes; }).ok());
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, "our own", -1);
  spin_for(milliseconds(300));
  EXPECT_EQ(changes, 0);
  // Let go again: the owner check below asks whoever owns the clipboard, and this process does
  // not answer while it waits. The next program's copy is still reported.
  gtk_clipboard_clear(clipboard);
  spin_for(milliseconds(100));
  auto owner = another_program_copies();
  EXPECT_EQ(changes, 1);
}

TEST_F(GtkClipboardWatcherTest, StoppedItReportsNothing) {
  GtkClipboardWatcher watcher;
  int changes = 0;
  ASSERT_TRUE(watcher.start([&changes] { ++changes; }).ok());
  watcher.stop();
  auto owner = another_program_copies();
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace kelvarn
