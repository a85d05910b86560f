// The main window as the configuration describes it, on Wine's display: frameless but resizable
// at its borders, 280 × 900 logical pixels, held to 200–700 wide, titled, with the program's icon
// group, and aware of each monitor's DPI.

#include <gtest/gtest.h>

#include <cmath>

#include "host/app_config.h"
#include "shell/win32/win32_shell_window.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn::windows_test {
namespace {

using win32::Win32ShellWindow;

int physical(double logical, const Win32ShellWindow& window) {
  return static_cast<int>(std::lround(logical * *window.scale_factor()));
}

RECT window_rect(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

TEST(MainWindow, IsCreatedFromTheConfiguration) {
  Win32ShellWindow window(make_main_window_config(), win32::program_icons(), [] {});
  ASSERT_NE(window.hwnd(), nullptr);
  const RECT rect = window_rect(window.hwnd());
  EXPECT_EQ(rect.right - rect.left, physical(280, window));
  EXPECT_EQ(rect.bottom - rect.top, physical(900, window));
  EXPECT_EQ(window.title(), "Kelvarn");
  EXPECT_EQ(window.label(), "main");
  // Hidden until the shell shows it, so that the saved place applies before the first show.
  EXPECT_FALSE(IsWindowVisible(window.hwnd()));
  window.show();
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));
}

TEST(MainWindow, WithoutAShadowHasNoCaptionStyle) {
  WindowConfig config = make_main_window_config();
  config.shadow = false;
  Win32ShellWindow window(config, {}, [] {});
  EXPECT_EQ(GetWindowLongPtrW(window.hwnd(), GWL_STYLE) & WS_CAPTION, 0);
}

TEST(MainWindow, HasNoFrameButResizesAtItsBorders) {
  Win32ShellWindow window(make_main_window_config(), {}, [] {});
  const HWND hwnd = window.hwnd();
  window.show();
  pump_messages();
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  // The caption style is what the system draws its shadow for; no caption is drawn (below).
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION) << "the frameless window has its shadow";
  EXPECT_NE(style & WS_THICKFRAME, 0) << "the sizing frame is what resizes a window";
  EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "a taskbar button";

  // All of the window is client area: no frame is drawn around the page.
  RECT client{};
  GetClientRect(hwnd, &client);
  const RECT outer = window_rect(hwnd);
  EXPECT_EQ(client.right, outer.right - outer.left);
  EXPECT_EQ(client.bottom, outer.bottom - outer.top);

  struct Case {
    int x;
    int y;
    LRESULT hit;
  };
  const int mid_x = (outer.left + outer.right) / 2;
  const int mid_y = (outer.top + outer.bottom) / 2;
  for (const Case& c : {Case{outer.left, mid_y, HTLEFT}, Case{outer.right - 1, mid_y, HTRIGHT},
                        Case{mid_x, outer.top, HTTOP}, Case{mid_x, outer.bottom - 1, HTBOTTOM},
                        Case{outer.right - 1, outer.bottom - 1, HTBOTTOMRIGHT},
                        Case{outer.left, outer.top, HTTOPLEFT}, Case{mid_x, mid_y, HTCLIENT},
                        Case{outer.left + physical(10, window), mid_y, HTCLIENT}}) {
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit)
        << "at " << c.x << "," << c.y;
  }
  // The page leaves the borders to the window.
  const RECT content = window.content_bounds();
  EXPECT_GT(content.left, 0);
  EXPECT_LT(content.right, client.right);

  // Not resizable: the borders are page like the rest.
  ASSERT_TRUE(window.set_resizable(false));
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(outer.left, mid_y)), HTCLIENT);
}

TEST(MainWindow, WidthIsHeldBetweenItsLimits) {
  Win32ShellWindow window(make_main_window_config(), {}, [] {});
  window.show();
  struct Case {
    double asked;
    double kept;
  };
  for (const Case& c : {Case{100, 200}, Case{199, 200}, Case{200, 200}, Case{450, 450},
                        Case{700, 700}, Case{701, 700}, Case{1500, 700}}) {
    ASSERT_TRUE(window.set_size({c.asked, 640}));
    pump_messages();
    const RECT rect = window_rect(window.hwnd());
    EXPECT_EQ(rect.right - rect.left, physical(c.kept, window)) << "asked " << c.asked;
    EXPECT_EQ(rect.bottom - rect.top, physical(640, window)) << "the height has no limit";
  }
  // The limits are those the system asks the window for while the user drags a border, too.
  MINMAXINFO limits{};
  SendMessageW(window.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, physical(200, window));
  EXPECT_EQ(limits.ptMaxTrackSize.x, physical(700, window));
}

TEST(MainWindow, CarriesTheProgramsIconGroup) {
  const win32::WindowIcons icons = win32::program_icons();
  ASSERT_NE(icons.big, nullptr) << "the icon group is missing from the resources";
  ASSERT_NE(icons.small, nullptr);
  Win32ShellWindow window(make_main_window_config(), icons, [] {});
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window.hwnd(), WM_GETICON, ICON_BIG, 0)),
            icons.big);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window.hwnd(), WM_GETICON, ICON_SMALL, 0)),
            icons.small);
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(window.hwnd(), GCLP_HICON)), icons.big);

  // The small icon is the group's own image of that size, not a scaled large one.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icons.small, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON));
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

TEST(MainWindow, FollowsEachMonitorsDpi) {
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE)
      << "the manifest's PerMonitorV2 setting was not applied";
}

TEST(MainWindow, CloseRequestReachesListenersBeforeTheWindowGoes) {
  bool destroyed = false;
  Win32ShellWindow window(make_main_window_config(), {}, [&] { destroyed = true; });
  std::vector<WindowEventKind> seen;
  bool window_there_at_request = false;
  window.add_event_listener([&](const WindowEvent& event) {
    seen.push_back(event.kind);
    if (event.kind == WindowEventKind::CloseRequested) {
      window_there_at_request = window.outer_position().ok();
    }
  });
  window.show();
  ASSERT_TRUE(window.close());
  EXPECT_FALSE(destroyed) << "the close goes through the message queue, as the system's does";
  ASSERT_TRUE(pump_until([&] { return destroyed; }));
  EXPECT_TRUE(window_there_at_request);
  ASSERT_NE(std::find(seen.begin(), seen.end(), WindowEventKind::CloseRequested), seen.end());
  EXPECT_EQ(seen.back(), WindowEventKind::Destroyed);
  EXPECT_EQ(window.hwnd(), nullptr);
  EXPECT_FALSE(window.outer_position().ok());
}

TEST(MainWindow, MinimiseAndBringToFront) {
  Win32ShellWindow window(make_main_window_config(), {}, [] {});
  window.show();
  ASSERT_TRUE(window.minimize());
  pump_messages();
  EXPECT_TRUE(*window.flag(WindowFlag::Minimized));
  ASSERT_TRUE(window.bring_to_front(""));
  pump_messages();
  EXPECT_FALSE(*window.flag(WindowFlag::Minimized));
  EXPECT_TRUE(*window.flag(WindowFlag::Visible));
}

}  // namespace
}  // namespace kelvarn::windows_test
