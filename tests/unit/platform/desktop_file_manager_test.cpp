// Opening a folder on the desktop, with the desktop's programs replaced: no folder handler is set
// up (the user's and the system's application lists point at empty folders) and "xdg-open" on the
// search path is a script that writes down what it was given. No display is needed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/linux/desktop_file_manager.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using testing::make_temp_folder;
using testing::read_file;

// Set once for the whole process, before GIO first reads the application lists.
class DesktopStandIn : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = make_temp_folder("kelvarn-desktop");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "config");
    const fs::path script = root_ / "bin" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log().string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (root_ / "bin").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root_ / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  static fs::path log() { return root_ / "xdg-open.log"; }

 private:
  static inline fs::path root_;
};

const auto* const desktop = ::testing::AddGlobalTestEnvironment(new DesktopStandIn);

// The stand-in runs detached; its line arrives a little later.
std::string next_opened_line(std::size_t lines_before) {
  for (int i = 0; i < 500; ++i) {
    std::string text = read_file(DesktopStandIn::log());
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      if (count++ == lines_before) return text.substr(start, at - start);
      start = at + 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

std::size_t opened_lines() {
  const std::string text = read_file(DesktopStandIn::log());
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DesktopFileManager, RefusesAnythingButAFolder) {
  const fs::path folder = make_temp_folder("kelvarn-open");
  std::ofstream(folder / "report.pdf") << "x";
  fs::create_symlink(folder / "report.pdf", folder / "link-to-report");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

  DesktopFileManager manager;
  for (const char* name : {"report.pdf", "link-to-report", "pipe"}) {
    Result<void> opened = manager.open_folder((folder / name).string());
    ASSERT_FALSE(opened.ok()) << name;
    EXPECT_EQ(opened.error(), "The path names a file, not a folder") << name;
  }
  // The stand-in gets the folder opened afterwards, and never got any of the files.
  const std::size_t before = opened_lines();
  ASSERT_TRUE(manager.open_folder(folder.string()).ok());
  EXPECT_EQ(next_opened_line(before), "file://" + folder.string());
  EXPECT_EQ(read_file(DesktopStandIn::log()).find("report"), std::string::npos);
  fs::remove_all(folder);
}

// A link into another folder, then "..": on disk the ".." leaves the link's target, as text it
// would leave the link. The handler must get what the system reaches, and never a file.
TEST(DesktopFileManager, AParentStepAfterALinkCannotReachAFile) {
  const fs::path root = fs::canonical(make_temp_folder("kelvarn-open"));
  fs::create_directories(root / "holster");
  fs::create_directories(root / "elsewhere" / "inner");
  fs::create_directory(root / "elsewhere" / "evil.sh");
  for (const char* name : {"evil.sh", "payload.sh"}) {
    std::ofstream(root / "holster" / name) << "#!/bin/sh\n";
  }
  fs::create_directory_symlink(root / "elsewhere" / "inner", root / "holster" / "dirlink");
  const fs::path through_link = root / "holster" / "dirlink" / "..";

  DesktopFileManager manager;
  // Not there on disk (elsewhere/payload.sh, holster/gone), but files once cleaned as text.
  for (const fs::path& path :
       {through_link / "payload.sh", root / "holster" / "gone" / ".." / "evil.sh"}) {
    Result<void> opened = manager.open_folder(path.string());
    ASSERT_FALSE(opened.ok()) << path;
    EXPECT_EQ(opened.error(), "The folder is not there") << path;
  }
  // A folder on disk (elsewhere/evil.sh), a file as text (holster/evil.sh).
  const std::size_t before = opened_lines();
  ASSERT_TRUE(manager.open_folder((through_link / "evil.sh").string()).ok());
  EXPECT_EQ(next_opened_line(before), "file://" + (root / "elsewhere" / "evil.sh").string());
  EXPECT_EQ(read_file(DesktopStandIn::log()).find("holster"), std::string::npos);
  fs::remove_all(root);
}

// A folder, a link to one (as the folder it leads to) and a path that is not there (the handler
// shows its own message) are handed over as file:// URIs.
TEST(DesktopFileManager, HandsOverFoldersAndMissingPaths) {
  const fs::path folder = fs::canonical(make_temp_folder("kelvarn-open"));
  fs::create_directory(folder / "with space");
  fs::create_directory_symlink(folder / "with space", folder / "link");
  struct Case {
    fs::path path;
    std::string uri;
  };
  DesktopFileManager manager;
  for (const Case& c : {Case{folder / "with space", "file://" + folder.string() + "/with%20space"},
                        Case{folder / "link", "file://" + folder.string() + "/with%20space"},
                        Case{folder / "gone", "file://" + folder.string() + "/gone"},
                        Case{folder / "." / "gone", "file://" + folder.string() + "/gone"}}) {
    const std::size_t before = opened_lines();
    Result<void> opened = manager.open_folder(c.path.string());
    ASSERT_TRUE(opened.ok()) << c.path << ": " << opened.error();
    EXPECT_EQ(next_opened_line(before), c.uri);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kelvarn
