// Quick save as the Windows program puts it together: the system's hot key, clipboard notices
// and notification area, Wine's real clipboard, and the host's settings changed as the menu
// changes them. The page is a window that records the events sent to it; the notices' click
// opens folders in a recording file manager.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "clipboard_fill.h"
#include "host/settings/quick_save_settings.h"
#include "platform/windows/win32_clipboard_reader.h"
#include "platform/windows/win32_clipboard_watcher.h"
#include "platform/windows/win32_global_shortcut.h"
#include "platform/windows/win32_notifier.h"
#include "quicksave/quick_save_plugin.h"
#include "test_images.h"
#include "tests/shared/fake_window.h"
#include "tests/shared/plugin_call.h"
#include "tests/windows/platform/key_presses.h"
#include "tests/windows/platform/notice_icon.h"
#include "tests/windows/platform/temp_folder.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using windows_test::TempFolder;

// VK_MENU is the Alt key. The keys go to the system's input queue, so the hot key is reached the
// way a keyboard reaches it.
void press_ctrl_alt(WORD key) {
  windows_test::press_combination({VK_CONTROL, VK_MENU, key});
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Joins the real Windows services to the plug-in and to a settings file in a temporary home
// folder. Tests change settings_ as the menu would, then watch window_ for events, files_ for
// opened folders and folder_ for saved files.
class QuickSaveOnWindows : public ::testing::Test {
 protected:
  QuickSaveOnWindows()
      : settings_(settings_file(), load_settings(settings_file())),
        plugin_(QuickSaveServices{
            &reader_, &notifier_, &shortcut_, &watcher_,
            [this] { return settings_.current().notifications; },
            [this](std::function<void()> task) { loop_.post(std::move(task)); }}) {
    // The plug-in first gets its page and the starting shortcut. The call after it ties the
    // plug-in to later settings changes, which is how a change in a test takes effect or is
    // refused.
    plugin_.attach(&window_, settings_.current().quick_save_shortcut);
    apply_settings_with_quick_save(settings_, plugin_);
  }

  // Already called while settings_ is being built, so home_ has to be declared before it.
  fs::path settings_file() const { return home_.path() / "settings.json"; }

  // Runs the thread's messages and the plug-in's posted work until the page has heard `event`.
  bool page_hears(const std::string& event) {
    return windows_test::pump_until(
        [this, &event] {
          // Handling a message may only post a task to loop_, so the posted work has to run before
          // the events are looked at.
          loop_.run_posted();
          // Events pile up, so one from earlier in the test answers at once. Clear window_.events
          // before waiting for the same event again.
          for (const auto& [name, detail] : window_.events) {
            if (name == event) return true;
          }
          return false;
        },
        std::chrono::seconds(10));
  }

  // For operations that should succeed: a refusal is recorded as a test failure, with its body as
  // the reason.
  Json call(const std::string& operation, const Json& args = Json::object()) {
    const Reply reply = test::call_plugin(plugin_, loop_, operation, args.dump());
    EXPECT_TRUE(reply.ok) << operation << ": " << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }

  // Entries in extra are added to the arguments or replace those of the same name; the watch test
  // adds "watched" this way.
  Json save(const Json& extra = Json::object()) {
    Json args = {{"folderPath", folder_.utf8()},
                 {"holsterName", "Shots"},
                 {"imageName", "screenshot-2026-01-02-030405"},
                 {"noteName", "note-2026-01-02-030405"}};
    args.update(extra);
    return call("save", args);
  }

  // Members are built in this order and destroyed in reverse. The plug-in comes last because it is
  // given pointers to the services above it and its callbacks use settings_ and loop_.
  TempFolder home_;
  TempFolder folder_;
  SettingsService settings_;
  Win32ClipboardReader reader_;
  Win32GlobalShortcut shortcut_;
  Win32ClipboardWatcher watcher_;
  windows_test::RecordingFileManager files_;
  Win32Notifier notifier_{files_};
  test::Loop loop_;
  testing::FakeWindow window_;
  QuickSavePlugin plugin_;
};

TEST_F(QuickSaveOnWindows, TheShortcutAsksThePageAndTheImageIsSavedWithANotice) {
  // The home folder is new and has no settings file, so this is the default shortcut.
  EXPECT_EQ(call("shortcut")["label"], "Ctrl+Alt+V");
  // Each test that waits for an event calls this first, as the page does once it is ready to hear
  // them.
  call("listen");
  const std::vector<std::uint8_t> png = windows_test::png_of(windows_test::opaque_pattern());
  windows_test::put_on_clipboard({{windows_test::png_format(), png}});
  press_ctrl_alt('V');
  ASSERT_TRUE(page_hears("kelvarn:quick-save-requested"));

  const Json saved = save();
  EXPECT_EQ(saved["kind"], "image");
  ASSERT_EQ(saved["names"].size(), 1u);
  const std::string name = saved["names"][0].get<std::string>();
  // The image is stored byte for byte. Names come back as UTF-8, hence u8path.
  EXPECT_EQ(read_file(folder_.path() / fs::u8path(name)), std::string(png.begin(), png.end()));
  // The notice is up; a click on it opens the folder.
  ASSERT_TRUE(windows_test::notice_icon_is_shown());
  // SendMessageW returns only after the window has handled the message, so the opened folder can
  // be checked without pumping.
  windows_test::send_notice_icon_event(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(files_.opened, std::vector<std::string>{folder_.utf8()});
}

TEST_F(QuickSaveOnWindows, NoNoticeWhenTheUserTurnedThemOff) {
  // Changed after the plug-in was made: its callback reads the current settings when asked, so no
  // restart is needed.
  ASSERT_TRUE(settings_.change("notifications", false));
  windows_test::put_on_clipboard({{CF_UNICODETEXT, windows_test::text_entry(L"a note")}});
  // No shortcut was pressed and no id is passed: the save takes what is on the clipboard by
  // itself.
  const Json saved = save();
  ASSERT_EQ(saved["kind"], "text");
  EXPECT_EQ(read_file(folder_.path() / fs::u8path(saved["names"][0].get<std::string>())), "a note");
  EXPECT_FALSE(windows_test::notice_icon_is_shown());
}

TEST_F(QuickSaveOnWindows, AShortcutChangedInTheMenuIsHeldAndATakenOneRefused) {
  call("listen");
  ASSERT_TRUE(settings_.change("quickSaveShortcut", "<Control><Alt>k"));
  EXPECT_EQ(call("shortcut")["label"], "Ctrl+Alt+K");
  press_ctrl_alt('K');
  ASSERT_TRUE(page_hears("kelvarn:quick-save-requested"));

  // Held by another program: refused, and the one before stays in force and in the file.
  Win32GlobalShortcut other;
  // A second holder in this same process is enough to play the other program, as the system grants
  // a hot key only once.
  ASSERT_TRUE(other.bind("<Control><Alt>j", [] {}));
  const Result<void> refused = settings_.change("quickSaveShortcut", "<Control><Alt>j");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Ctrl+Alt+J is already taken by another program");
  EXPECT_EQ(settings_.current().quick_save_shortcut, "<Control><Alt>k");
  // The file is read as well as the memory, so a refused shortcut cannot come back at the next
  // start.
  EXPECT_EQ(Json::parse(read_file(settings_file()))["quickSaveShortcut"], "<Control><Alt>k");
  // The first press of K left its event here, and page_hears would take that one for the new
  // press.
  window_.events.clear();
  press_ctrl_alt('K');
  EXPECT_TRUE(page_hears("kelvarn:quick-save-requested"));
}

TEST_F(QuickSaveOnWindows, TheWatchTurnedOnInTheMenuTakesAnotherProgramsCopy) {
  call("listen");
  ASSERT_TRUE(settings_.change("watchClipboard", true));
  // The watch has to be known to be on before the copy below, or that copy could come too early to
  // be noticed.
  ASSERT_TRUE(page_hears("kelvarn:clipboard-watch"));
  const std::vector<std::uint8_t> png = windows_test::png_of(windows_test::opaque_pattern());
  windows_test::put_on_clipboard({{windows_test::png_format(), png}});
  ASSERT_TRUE(page_hears("kelvarn:quick-save-requested"));
  std::string watched;
  for (const auto& [name, detail] : window_.events) {
    if (name == "kelvarn:quick-save-requested") {
      // The event's detail is JSON text. A request without "watched" gives an empty string, which
      // the check after the loop catches.
      watched = Json::parse(detail, nullptr, false).value("watched", "");
    }
  }
  ASSERT_FALSE(watched.empty());
  // Hands the event's value back, so that the save is for the copy the watch noticed.
  const Json saved = save({{"watched", watched}});
  ASSERT_EQ(saved["names"].size(), 1u);
  EXPECT_EQ(read_file(folder_.path() / fs::u8path(saved["names"][0].get<std::string>())),
            std::string(png.begin(), png.end()));

  // Turned off: the next copy is not taken.
  ASSERT_TRUE(settings_.change("watchClipboard", false));
  window_.events.clear();
  windows_test::put_on_clipboard({{CF_UNICODETEXT, windows_test::text_entry(L"later")}});
  // An event that must not come cannot be waited for, so the messages get a fixed half second to
  // arrive.
  windows_test::pump_for(std::chrono::milliseconds(500));
  // Runs what those messages may have posted; without it a wrongly taken copy could still sit in
  // the loop and the check below would pass.
  loop_.run_posted();
  for (const auto& [name, detail] : window_.events) {
    EXPECT_NE(name, "kelvarn:quick-save-requested") << detail;
  }
}

}  // namespace
}  // namespace kelvarn
