#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/window_state.h"
#include "tests/shared/fake_window.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::Monitor;
using kelvarn::WindowEvent;
using kelvarn::WindowEventKind;
using kelvarn::testing::FakeWindow;
using Calls = std::vector<std::string>;

using kelvarn::testing::make_temp_folder;
using kelvarn::testing::read_file;

// At namespace scope, so it is constructed before the tests run and still exists when the last
// test looks for its file under this folder.
const kelvarn::testing::TempDataHome data_home;

const Monitor kWideMonitor{"wide", {1920, 0}, {2560, 1440}, 1.0};
// The right edge is at 1920 + 2560 = 4480, and taking off the default width of 280 gives x 4200.
// The height is the monitor's full 1440.
const Calls kWideDefault{"position 4200 0", "size 280 1440"};

// GoogleTest builds a fresh fixture for each test, so no file, recorded call or altered answer
// carries over from one test to the next.
class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override { window_.stand_on(kWideMonitor); }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a following restore reads it. Opening it also truncates, so a second call replaces
  // the earlier text.
  void write_state(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  void restore() { kelvarn::restore_window_state_from(window_, file_); }
  // Passes the close event straight to the saving code; the window's own close() is not involved.
  void close() { kelvarn::save_window_state_to(window_, {WindowEventKind::CloseRequested}, file_); }

  // Must stay declared before file_, whose initializer uses it; members are initialized in
  // declaration order.
  fs::path folder_ = make_temp_folder("window-state");
  fs::path file_ = folder_ / "window_state.json";
  FakeWindow window_;
};

TEST_F(WindowStateTest, WithoutAFileStandsAgainstTheMonitorsRightEdge) {
  restore();
  EXPECT_EQ(window_.calls, kWideDefault);
}

struct DefaultCase {
  const char* name;
  Monitor monitor;
  Calls calls;
};

// Takes the parameter interface separately because WindowStateTest already derives from
// ::testing::Test, and TestWithParam would bring in a second copy of that base.
class DefaultPlacement : public WindowStateTest,
                         public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultPlacement, UsesLogicalPixelsOfTheCurrentMonitor) {
  // Replaces the wide monitor that SetUp put in place.
  window_.stand_on(GetParam().monitor);
  restore();
  EXPECT_EQ(window_.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultPlacement,
                         ::testing::Values(DefaultCase{"scale_one",
                                                       {"a", {0, 0}, {1920, 1080}, 1.0},
                                                       {"position 1640 0", "size 280 1080"}},
                                           DefaultCase{"scale_one_and_a_half",
                                                       {"b", {0, 0}, {2460, 1620}, 1.5},
                                                       {"position 1360 0", "size 280 1080"}},
                                           DefaultCase{"left_of_the_primary",
                                                       {"c", {-2400, -200}, {2400, 1600}, 1.25},
                                                       {"position -280 -160", "size 280 1280"}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(WindowStateTest, AppliesAUsableFilePositionFirst) {
  write_state(R"({"x":2000.5,"y":10,"width":300,"height":800})");
  restore();
  EXPECT_EQ(window_.calls, (Calls{"position 2000.5 10", "size 300 800"}));
}

// A negative width and a zero height reach the window as they are; restoring neither clamps them
// nor falls back to the default.
TEST_F(WindowStateTest, PassesOddSizesOnUnchanged) {
  write_state("[2000, 0, -5, 0]");
  restore();
  EXPECT_EQ(window_.calls, (Calls{"position 2000 0", "size -5 0"}));
}

TEST_F(WindowStateTest, AnUnusableFileGivesTheDefaultPlacement) {
  for (const char* text : {R"({"x":1,"x":1,"y":2,"width":3,"height":4})", "[1,2,3]",
                           R"({"x":null,"y":0.0,"width":280.0,"height":1080.0})", "\xFF\xFE"}) {
    // The fake keeps appending across iterations, so the list is emptied to compare one restore at
    // a time.
    window_.calls.clear();
    write_state(text);
    restore();
    EXPECT_EQ(window_.calls, kWideDefault) << text;
  }
}

TEST_F(WindowStateTest, AHugeFileGivesTheDefaultPlacement) {
  write_state("[1,2,3,4]" + std::string(1 << 20, ' '));
  restore();
  EXPECT_EQ(window_.calls, kWideDefault);
}

// The rectangle spans -3000 to -2720, while the one monitor spans 1920 to 4480.
TEST_F(WindowStateTest, ARectangleOnNoMonitorGivesTheDefaultPlacement) {
  write_state(R"({"x":-3000,"y":0,"width":280,"height":900})");  // a monitor since unplugged
  restore();
  EXPECT_EQ(window_.calls, kWideDefault);
}

// The same rectangle as in the test above, but here the list is an error rather than a list
// without a match. Lacking evidence that the place is gone, restoring keeps the saved one.
TEST_F(WindowStateTest, TrustsTheFileWhenMonitorsCannotBeListed) {
  window_.available_monitors_result = kelvarn::make_error("no monitor list");
  write_state(R"({"x":-3000,"y":0,"width":280,"height":900})");
  restore();
  EXPECT_EQ(window_.calls, (Calls{"position -3000 0", "size 280 900"}));
}

// With no file, the default placement needs a current monitor to measure from. An empty answer and
// a failed query end alike, with neither a move nor a resize.
TEST_F(WindowStateTest, WithoutACurrentMonitorLeavesTheWindowAlone) {
  window_.current_monitor_result = std::optional<Monitor>();
  restore();
  EXPECT_TRUE(window_.calls.empty());

  window_.current_monitor_result = kelvarn::make_error("monitor query failed");
  restore();
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(WindowStateTest, AFailedMoveStillResizes) {
  window_.set_position_result = kelvarn::make_error("cannot move");
  write_state("[2000, 0, 280, 900]");
  restore();
  EXPECT_EQ(window_.calls, (Calls{"position 2000 0", "size 280 900"}));
}

// Dividing by the scale of 1.5 turns 2460 into 1640, 420 into 280 and 1620 into 1080.
TEST_F(WindowStateTest, SavesTheOuterFrameInLogicalPixelsOnClose) {
  window_.outer_position_result = kelvarn::PhysicalPosition{2460, 0};
  window_.outer_size_result = kelvarn::PhysicalSize{420, 1620};
  window_.scale_factor_result = 1.5;

  close();

  EXPECT_EQ(read_file(file_), R"({"x":1640.0,"y":0.0,"width":280.0,"height":1080.0})");
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // The mask drops the file-type bits from st_mode and keeps the permission bits, which must allow
  // reading and writing to the owner alone.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(WindowStateTest, WritesNothingButOnACloseRequest) {
  for (auto kind : {WindowEventKind::Moved, WindowEventKind::Resized, WindowEventKind::Focused,
                    WindowEventKind::Unfocused, WindowEventKind::Destroyed}) {
    kelvarn::save_window_state_to(window_, WindowEvent{kind}, file_);
    EXPECT_FALSE(fs::exists(file_)) << static_cast<int>(kind);
  }
}

// A failed query must leave the earlier file byte for byte as it was, neither truncated nor partly
// updated.
TEST_F(WindowStateTest, KeepsTheOldFileWhenTheFrameIsUnknown) {
  const std::string old_text = R"({"x":1.0,"y":2.0,"width":3.0,"height":4.0})";
  write_state(old_text);
  window_.outer_position_result = kelvarn::make_error("no position");
  close();
  EXPECT_EQ(read_file(file_), old_text);

  // The position works again, so the size is now the sole failure.
  window_.outer_position_result = kelvarn::PhysicalPosition{5, 5};
  window_.outer_size_result = kelvarn::make_error("no size");
  close();
  EXPECT_EQ(read_file(file_), old_text);
}

// With a scale of 1 the physical numbers are stored unchanged, so an unknown scale does not stop
// the save.
TEST_F(WindowStateTest, AssumesScaleOneWhenTheScaleIsUnknown) {
  window_.outer_position_result = kelvarn::PhysicalPosition{-1920, 30};
  window_.outer_size_result = kelvarn::PhysicalSize{281, 1000};
  window_.scale_factor_result = kelvarn::make_error("no scale");
  close();
  EXPECT_EQ(read_file(file_), R"({"x":-1920.0,"y":30.0,"width":281.0,"height":1000.0})");
}

// Neither "a" nor "b" exists beforehand, so saving has to create both levels. The numbers written
// are the fake's default frame.
TEST_F(WindowStateTest, CreatesTheFolderAndIgnoresAFailedWrite) {
  const fs::path nested = folder_ / "a" / "b" / "window_state.json";
  kelvarn::save_window_state_to(window_, {WindowEventKind::CloseRequested}, nested);
  EXPECT_EQ(read_file(nested), R"({"x":0.0,"y":0.0,"width":280.0,"height":900.0})");

  // A directory at the target path makes the write fail; the call must return normally and leave
  // the directory in place.
  fs::create_directory(file_);  // a folder where the file should go
  close();
  EXPECT_TRUE(fs::is_directory(file_));
}

// The fake does not move its own frame, and saving only queries it, so the two recorded calls come
// from the restore.
TEST_F(WindowStateTest, ReopensWhereItWasClosed) {
  window_.outer_position_result = kelvarn::PhysicalPosition{3000, 120};
  window_.outer_size_result = kelvarn::PhysicalSize{350, 1000};
  close();
  restore();
  EXPECT_EQ(window_.calls, (Calls{"position 3000 120", "size 350 1000"}));
}

// Uses the entry points that take no path, so save and restore must agree on the location by
// themselves. The size is the fake's default of 280 by 900.
TEST(WindowStateDataFolder, SavesAndRestoresThroughTheApplicationDataFolder) {
  FakeWindow window;
  window.stand_on(kWideMonitor);
  window.outer_position_result = kelvarn::PhysicalPosition{2500, 40};

  kelvarn::save_window_state(window, {WindowEventKind::CloseRequested});
  kelvarn::restore_window_state(window);

  EXPECT_EQ(read_file(data_home.folder / "com.kelvarn.app" / "window_state.json"),
            R"({"x":2500.0,"y":40.0,"width":280.0,"height":900.0})");
  EXPECT_EQ(window.calls, (Calls{"position 2500 40", "size 280 900"}));
}

}  // namespace
