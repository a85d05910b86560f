// Window geometry with the real window on Wine's monitor: the default place against the right
// edge, the file written on a close request, and that file restoring the same frame.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "host/app_config.h"
#include "host/window_state.h"
#include "shell/win32/win32_shell_window.h"
#include "tests/windows/platform/temp_folder.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn::windows_test {
namespace {

using win32::Win32ShellWindow;

RECT window_rect(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

// Binary mode keeps line ends as they are, so the tests compare exact bytes. A file that cannot be
// opened reads as an empty string, which then fails the comparison.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens the main window with the geometry file, shows it, closes it as the system would and
// returns what the close wrote.
class GeometryRun {
 public:
  explicit GeometryRun(const std::filesystem::path& file)
      : file_(file), window_(make_main_window_config(), {}, [this] { destroyed_ = true; }) {
    // The file is applied before the listener is attached and before the window is shown: moves
    // made while restoring cannot reach the save, and the window first appears in its final place.
    restore_window_state_from(window_, file_);
    window_.add_event_listener(
        [this](const WindowEvent& event) { save_window_state_to(window_, event, file_); });
    window_.show();
    pump_messages();
  }

  Win32ShellWindow& window() { return window_; }

  // The message is only queued here; pumping delivers it and runs until the window's callback sets
  // destroyed_. A failed ASSERT leaves this method only, so the calling test carries on.
  void close_by_system() {
    PostMessageW(window_.hwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump_until([this] { return destroyed_; }));
  }

 private:
  std::filesystem::path file_;
  bool destroyed_ = false;
  // Declared last because its callbacks use the members above: they are initialised before the
  // window exists and outlive it when it is destroyed.
  Win32ShellWindow window_;
};

TEST(WindowGeometry, FirstStartStandsAgainstTheMonitorsRightEdge) {
  TempFolder folder;
  const auto file = folder.path() / "window_state.json";
  GeometryRun run(file);
  const auto monitor = run.window().current_monitor();
  ASSERT_TRUE(monitor.ok() && monitor->has_value()) << "Wine shows the window on no monitor";
  const Monitor& m = **monitor;
  const double s = m.scale_factor;
  const RECT rect = window_rect(run.window().hwnd());
  // A RECT's right side lies one past the last pixel, so flush means equal. On a 1920-wide monitor
  // at x 0 with scale 1, right is 1920 and left is 1640.
  EXPECT_EQ(rect.right, m.position.x + static_cast<int>(m.size.width)) << "against the right edge";
  EXPECT_EQ(rect.right - rect.left, std::lround(280 * s));
  EXPECT_EQ(rect.top, m.position.y);
  EXPECT_EQ(rect.bottom - rect.top, static_cast<int>(m.size.height)) << "the monitor's height";
  // The listener was already attached when the constructor showed the window and pumped, so this
  // covers the events raised by then.
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before a close";
}

TEST(WindowGeometry, CloseWritesTheFrameAndTheNextStartRestoresIt) {
  TempFolder folder;
  const auto file = folder.path() / "window_state.json";
  {
    GeometryRun first(file);
    ASSERT_TRUE(first.window().set_position({300, 40}));
    ASSERT_TRUE(first.window().set_size({420, 700}));
    pump_messages();
    first.close_by_system();
  }
  const std::string text = read_file(file);
  const double s = GetDpiForSystem() / 96.0;
  // The file holds logical pixels, the same numbers given to set_position and set_size, while the
  // window rectangle below is physical. At 120 DPI s is 1.25, so left 300 becomes 375 and width
  // 420 becomes 525.
  const std::string expected = format_window_state({300, 40, 420, 700});
  EXPECT_EQ(text, expected);

  GeometryRun second(file);
  const RECT rect = window_rect(second.window().hwnd());
  EXPECT_EQ(rect.left, std::lround(300 * s));
  EXPECT_EQ(rect.top, std::lround(40 * s));
  EXPECT_EQ(rect.right - rect.left, std::lround(420 * s));
  EXPECT_EQ(rect.bottom - rect.top, std::lround(700 * s));
}

TEST(WindowGeometry, UnusableFilesFallBackToTheDefaultPlace) {
  TempFolder folder;
  const auto file = folder.path() / "window_state.json";
  // In order: an empty file, a missing height, the wrong JSON type, no JSON at all, and a complete
  // frame far outside any ordinary monitor.
  for (const char* text : {"", "{\"x\":1,\"y\":2,\"width\":300}", "[1,2,3]", "not json",
                           "{\"x\":-90000,\"y\":-90000,\"width\":300,\"height\":400}"}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // GeometryRun reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    GeometryRun run(file);
    const auto monitor = run.window().current_monitor();
    ASSERT_TRUE(monitor.ok() && monitor->has_value());
    const RECT rect = window_rect(run.window().hwnd());
    EXPECT_EQ(rect.right, (*monitor)->position.x + static_cast<int>((*monitor)->size.width))
        << text;
    EXPECT_EQ(rect.bottom - rect.top, static_cast<int>((*monitor)->size.height)) << text;
  }
}

TEST(WindowGeometry, AKilledProgramLeavesTheFileAsItWas) {
  TempFolder folder;
  const auto file = folder.path() / "window_state.json";
  const std::string saved = R"({"x":100.0,"y":50.0,"width":300.0,"height":800.0})";
  std::ofstream(file, std::ios::binary) << saved;
  {
    GeometryRun run(file);
    // The new frame differs from the saved one in all four values, so a wrongly made save would
    // show in the comparison.
    ASSERT_TRUE(run.window().set_position({500, 60}));
    ASSERT_TRUE(run.window().set_size({250, 500}));
    pump_messages();
    // Destroyed without a close request, as when the process is ended.
    DestroyWindow(run.window().hwnd());
    pump_messages();
  }
  EXPECT_EQ(read_file(file), saved);
}

}  // namespace
}  // namespace kelvarn::windows_test
