// Saved-file notices in the notification area: the icon is there while the notice is, a click
// on the notice opens the folder and takes the icon away, a notice that times out takes it away
// too. Wine's notification area shows the icon, but nothing here can click a balloon: the click
// is the message the system would send the icon's window, and the file manager is a recording
// stand-in.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "platform/windows/win32_notifier.h"

namespace kelvarn {
namespace {

struct RecordingFileManager final : FileManager {
  std::vector<std::string> opened;
  Result<void> open_folder(const std::string& path) override {
    opened.push_back(path);
    return success();
  }
};

HWND notice_window() {
  return FindWindowExW(HWND_MESSAGE, nullptr, L"Kelvarn.Notices", nullptr);
}

// Whether the notification area holds the notices' icon: only an icon that is there can be
// changed.
bool icon_is_shown() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = notice_window();
  data.uID = 1;
  data.uFlags = NIF_TIP;
  return data.hWnd != nullptr && Shell_NotifyIconW(NIM_MODIFY, &data);
}

void send_icon_event(UINT event) {
  SendMessageW(notice_window(), kNoticeIconMessage, 0, MAKELPARAM(event, 1));
}

const SavedNotice kNotice{"Saved shot.png to Screens", "", "C:\\users\\shots",
                          "C:\\users\\shots\\shot.png"};

TEST(Win32Notifier, AClickOnTheNoticeOpensTheFolderAndTakesTheIconAway) {
  RecordingFileManager files;
  Win32Notifier notifier(files);
  notifier.notify(kNotice);
  ASSERT_NE(notice_window(), nullptr);
  EXPECT_TRUE(icon_is_shown());
  send_icon_event(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(files.opened, std::vector<std::string>{"C:\\users\\shots"});
  EXPECT_FALSE(icon_is_shown());
}

TEST(Win32Notifier, ANoticeThatTimesOutTakesTheIconAwayAndOpensNothing) {
  RecordingFileManager files;
  Win32Notifier notifier(files);
  notifier.notify(kNotice);
  notifier.notify({"Saved plan.txt to Notes", "", "C:\\notes", "C:\\notes\\plan.txt"});
  ASSERT_TRUE(icon_is_shown());
  send_icon_event(NIN_BALLOONTIMEOUT);
  EXPECT_FALSE(icon_is_shown());
  EXPECT_TRUE(files.opened.empty());
  // The next notice brings it back; its click opens that notice's folder.
  notifier.notify(kNotice);
  EXPECT_TRUE(icon_is_shown());
  send_icon_event(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(files.opened, std::vector<std::string>{"C:\\users\\shots"});
}

TEST(Win32Notifier, TheIconGoesWithTheNotifier) {
  RecordingFileManager files;
  {
    Win32Notifier notifier(files);
    notifier.notify(kNotice);
    ASSERT_TRUE(icon_is_shown());
  }
  EXPECT_FALSE(icon_is_shown());
}

TEST(WidePrefix, CutsBetweenCharactersNeverInsideOne) {
  const struct {
    const char* text;
    std::size_t max_units;
    const wchar_t* expected;
  } cases[] = {
      {"short", 63, L"short"},
      {"abcdef", 3, L"abc"},
      {"ab\xF0\x9F\x93\x8E", 3, L"ab"},              // the clip's two units would be split
      {"ab\xF0\x9F\x93\x8E", 4, L"ab\xD83D\xDCCE"},  // both fit
      {"\xC3\xA4\xC3\xB6", 1, L"\x00E4"},
      {"bad \xFF utf-8", 63, L""},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(wide_prefix(each.text, each.max_units), each.expected) << each.text;
  }
}

}  // namespace
}  // namespace kelvarn
