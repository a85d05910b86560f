// Files that were cut, moved into a holster's folder: renamed within one file system, copied and
// then removed across two, and never lost when something fails or the move is cancelled.

#include "quicksave/file_move.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

ino_t inode_of(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_ino;
}

dev_t device_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_dev;
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder on another file system than the temporary folder's: memory, where the system has it.
class OtherFileSystem {
 public:
  OtherFileSystem() {
    std::string pattern = "/dev/shm/kelvarn-move-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~OtherFileSystem() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(MoveIntoFolder, RenamesWithinOneFileSystemUnderFreeNames) {
  TempTree tree;
  tree.put("src/notes.txt", "new notes");
  tree.put("src/album/photo.jpg", "jpeg");
  tree.put("dest/notes.txt", "old notes");
  const ino_t notes = inode_of(tree.path("src/notes.txt"));
  const ino_t album = inode_of(tree.path("src/album"));

  const CopyOutcome outcome =
      move_into_folder({tree.path("src/notes.txt"), tree.path("src/album")}, tree.path("dest"));
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"notes (2).txt", "album"}));
  EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  EXPECT_EQ(tree.read("dest/notes.txt"), "old notes");
  EXPECT_EQ(inode_of(tree.path("dest/notes (2).txt")), notes);
  EXPECT_EQ(inode_of(tree.path("dest/album")), album);
  EXPECT_EQ(tree.read("dest/album/photo.jpg"), "jpeg");
  EXPECT_TRUE(tree.names("src").empty());
}

// Renaming a link would carry a relative one away from what it leads to.
TEST(MoveIntoFolder, MovesASelectedLinkAsWhatItLeadsToAndLeavesThatInPlace) {
  TempTree tree;
  tree.put("src/files/report.pdf", "pdf");
  fs::create_symlink("files/report.pdf", tree.path("src/report-link.pdf"));
  fs::create_directory(tree.path("dest"));

  const CopyOutcome outcome =
      move_into_folder({tree.path("src/report-link.pdf")}, tree.path("dest"));
  EXPECT_EQ(outcome.copied, std::vector<std::string>{"report-link.pdf"});
  EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  EXPECT_FALSE(fs::is_symlink(tree.path("dest/report-link.pdf")));
  EXPECT_EQ(tree.read("dest/report-link.pdf"), "pdf");
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree.path("src/report-link.pdf"))));
  EXPECT_EQ(tree.read("src/files/report.pdf"), "pdf");
}

TEST(MoveIntoFolder, CopiesAcrossFileSystemsAndRemovesOnlyWhatWasCopiedWhole) {
  TempTree tree;
  const OtherFileSystem dest;
  ASSERT_NE(device_of(tree.path()), device_of(dest.path())) << "needs two file systems";
  tree.put("src/notes.txt", "notes");
  tree.put("src/album/inner/photo.jpg", "jpeg");
  fs::create_symlink("inner/photo.jpg", tree.path("src/album/link"));
  tree.put("src/broken/good.txt", "good");
  ::mkfifo(tree.path("src/broken/pipe").c_str(), 0600);

  const CopyOutcome outcome = move_into_folder(
      {tree.path("src/notes.txt"), tree.path("src/album"), tree.path("src/broken")}, dest.path());
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"notes.txt", "album", "broken"}));
  EXPECT_EQ(outcome.failures,
            std::vector<std::string>{"broken/pipe: not a regular file, folder or link"});
  EXPECT_EQ(tree.names("src"), std::set<std::string>{"broken"});
  EXPECT_EQ(tree.names("src/broken"), (std::set<std::string>{"good.txt", "pipe"}));
  EXPECT_EQ(tree.read("src/broken/good.txt"), "good");
  EXPECT_EQ(read_file(dest.path() + "/notes.txt"), "notes");
  EXPECT_EQ(read_file(dest.path() + "/album/inner/photo.jpg"), "jpeg");
  EXPECT_EQ(fs::read_symlink(dest.path() + "/album/link"), "inner/photo.jpg");
  EXPECT_EQ(read_file(dest.path() + "/broken/good.txt"), "good");
}

TEST(MoveIntoFolder, ACancelKeepsTheSourcesNotYetMovedWhole) {
  TempTree tree;
  const OtherFileSystem dest;
  ASSERT_NE(device_of(tree.path()), device_of(dest.path())) << "needs two file systems";
  tree.put("src/first.txt", "first");
  tree.put("src/big.bin", std::string(20u << 20, 'b'));
  tree.put("src/last.txt", "last");
  std::atomic<bool> cancelled{false};
  CopyOptions options;
  options.cancelled = &cancelled;
  options.on_progress = [&](const CopyProgress& progress) {
    if (progress.bytes_done > 5) cancelled = true;  // in the middle of big.bin
  };
  const CopyOutcome outcome = move_into_folder(
      {tree.path("src/first.txt"), tree.path("src/big.bin"), tree.path("src/last.txt")},
      dest.path(), options);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(outcome.copied, std::vector<std::string>{"first.txt"});
  EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  EXPECT_EQ(tree.names("src"), (std::set<std::string>{"big.bin", "last.txt"}));
  EXPECT_EQ(tree.read("src/big.bin").size(), 20u << 20);
  EXPECT_EQ(names_in(dest.path()), std::set<std::string>{"first.txt"});
}

TEST(MoveIntoFolder, KeepsASourceChangedAfterItsCopyWasTaken) {
  TempTree tree;
  const OtherFileSystem dest;
  ASSERT_NE(device_of(tree.path()), device_of(dest.path())) << "needs two file systems";
  tree.put("src/first.txt", "first");
  tree.put("src/album/photo.jpg", "jpeg");
  tree.put("src/album/caption.txt", "caption");
  tree.put("src/big.bin", std::string(4u << 20, 'b'));
  bool changed = false;
  CopyOptions options;
  options.on_progress = [&](const CopyProgress& progress) {
    // Once big.bin is being copied, the two before it are written to again.
    if (changed || progress.bytes_done <= 20) return;
    changed = true;
    std::ofstream(tree.path("src/first.txt"), std::ios::app) << " and more";
    std::ofstream(tree.path("src/album/caption.txt"), std::ios::app) << " and more";
  };
  const CopyOutcome outcome = move_into_folder(
      {tree.path("src/first.txt"), tree.path("src/album"), tree.path("src/big.bin")}, dest.path(),
      options);
  ASSERT_TRUE(changed);
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"first.txt", "album", "big.bin"}));
  EXPECT_EQ(outcome.failures,
            (std::vector<std::string>{
                "first.txt: copied, but the original changed meanwhile and was kept",
                "album: copied, but the original changed meanwhile and was kept"}));
  EXPECT_EQ(tree.read("src/first.txt"), "first and more");
  EXPECT_EQ(tree.read("src/album/caption.txt"), "caption and more");
  EXPECT_EQ(tree.names("src"), (std::set<std::string>{"first.txt", "album"}));
  EXPECT_EQ(read_file(dest.path() + "/big.bin").size(), 4u << 20);
}

}  // namespace
}  // namespace kelvarn
