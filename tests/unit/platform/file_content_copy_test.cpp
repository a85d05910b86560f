// A file's bytes copied into a new file: only a regular file is read, and nothing put in its
// place (a named pipe, a link) can hold the copy or lead it elsewhere.

#include "platform/file_content_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

// The copies' own throw-away folder, with "dest" to copy into.
class Folder {
 public:
  Folder() { fs::create_directory(tree_.path("dest")); }
  std::string operator/(const std::string& name) const { return tree_.path(name); }

 private:
  testing::TempTree tree_;
};

const CopiedPiece kAnyPiece = [](std::uint64_t) { return true; };

// What the copy's open meets when a named pipe took the file's place after it was looked at. A
// writer keeps coming by, so that an open that waits for one returns (reading the pipe's empty
// content) instead of hanging the test.
TEST(CopyToNewFile, RefusesANamedPipeWithoutWaitingForAWriter) {
  const Folder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) {
      const int fd = ::open((folder / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::yield();
    }
  });
  Result<NewFile> copy = copy_to_new_file(folder / "pipe", folder / "dest", kAnyPiece);
  done = true;
  writer.join();
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error(), "not a regular file");
}

TEST(CopyToNewFile, NeverFollowsALinkPutInTheFilesPlace) {
  const Folder folder;
  std::ofstream(folder / "secret") << "secret";
  fs::create_symlink(folder / "secret", folder / "link");
  Result<NewFile> copy = copy_to_new_file(folder / "link", folder / "dest", kAnyPiece);
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error(), "Too many levels of symbolic links (os error 40)");
}

TEST(CopyToNewFile, RefusesAFolder) {
  const Folder folder;
  fs::create_directory(folder / "folder");
  Result<NewFile> copy = copy_to_new_file(folder / "folder", folder / "dest", kAnyPiece);
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error(), "not a regular file");
}

// A copy stopped between pieces says so by its code, which the folder copy tells from a failure.
TEST(CopyToNewFile, ACopyStoppedBetweenPiecesIsCodedAsCancelled) {
  const Folder folder;
  std::ofstream(folder / "big") << std::string(3u << 20, 'x');
  Result<NewFile> stopped =
      copy_to_new_file(folder / "big", folder / "dest", [](std::uint64_t) { return false; });
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.code(), ErrorCode::cancelled) << stopped.error();
  Result<NewFile> refused = copy_to_new_file(folder / "missing", folder / "dest", kAnyPiece);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.code(), ErrorCode::cancelled) << refused.error();
}

}  // namespace
}  // namespace kelvarn
