// Saved-file notices in the notification area: the icon is there while the notice is, a click
// on the notice opens the folder and takes the icon away, a notice that times out takes it away
// too. Wine's notification area shows the icon, but nothing here can click a balloon: the click
// is the message the system would send the icon's window, and the file manager is a recording
// stand-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "platform/windows/win32_notifier.h"
#include "tests/windows/platform/notice_icon.h"

namespace kelvarn {
namespace {

using windows_test::notice_icon_is_shown;
using windows_test::notice_window;
using windows_test::RecordingFileManager;
using windows_test::send_notice_icon_event;

const SavedNotice kNotice{"Saved shot.png to Screens", "", "C:\\users\\shots",
                          "C:\\users\\shots\\shot.png"};

TEST(Win32Notifier, AClickOnTheNoticeOpensTheFolderAndTakesTheIconAway) {
  RecordingFileManager files;
  Win32Notifier notifier(files);
  notifier.notify(kNotice);
  ASSERT_NE(notice_window(), nullptr);
  EXPECT_TRUE(notice_icon_is_shown());
  send_notice_icon_event(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(files.opened, std::vector<std::string>{"C:\\users\\shots"});
  EXPECT_FALSE(notice_icon_is_shown());
}

TEST(Win32Notifier, ANoticeThatTimesOutTakesTheIconAwayAndOpensNothing) {
  RecordingFileManager files;
  Win32Notifier notifier(files);
  notifier.notify(kNotice);
  notifier.notify({"Saved plan.txt to Notes", "", "C:\\notes", "C:\\notes\\plan.txt"});
  ASSERT_TRUE(notice_icon_is_shown());
  send_notice_icon_event(NIN_BALLOONTIMEOUT);
  EXPECT_FALSE(notice_icon_is_shown());
  EXPECT_TRUE(files.opened.empty());
  // The next notice brings it back; its click opens that notice's folder.
  notifier.notify(kNotice);
  EXPECT_TRUE(notice_icon_is_shown());
  send_notice_icon_event(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(files.opened, std::vector<std::string>{"C:\\users\\shots"});
}

TEST(Win32Notifier, TheIconGoesWithTheNotifier) {
  RecordingFileManager files;
  {
    Win32Notifier notifier(files);
    notifier.notify(kNotice);
    ASSERT_TRUE(notice_icon_is_shown());
  }
  EXPECT_FALSE(notice_icon_is_shown());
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
