/*
 * Checks the clean-up of temporary files that interrupted saves leave beside a target file. The
 * fixture gives a test its own folder and target path. A test fills the folder through real saves,
 * killed child processes or hand-made names, calls remove_stale_temporaries on the target, and
 * compares the returned count and the names that remain. A held flock marks a temporary as still
 * in use, so lock holders are set up both in this process and in a forked one.
 */
#include "common/stale_temporaries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::remove_stale_temporaries;
using kelvarn::testing::read_file;

class StaleTemporariesTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  // Folders, links and pipes are listed too, since the names come from the directory and nothing
  // is opened.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so comparisons with fixed lists need the sort.
    std::sort(found.begin(), found.end());
    return found;
  }

  // The unnamed stream closes at the end of the statement, so the bytes are written out before the
  // caller goes on.
  void make_file(const std::string& name, const std::string& bytes = "partial") const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  fs::path folder_ = kelvarn::testing::make_temp_folder("stale-temporaries");
  // Built from folder_, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path target_ = folder_ / "kelvarn.json";
};

// A child process that begins a save of target and is killed before the rename, as a crash would.
void write_and_die(const fs::path& target) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kelvarn::AtomicFileWriter writer;
    // A failed save ends in a normal exit, which the parent's WIFSIGNALED check turns into a test
    // failure. _exit skips the exit handlers and stream buffers inherited through fork.
    if (!writer.open(target).ok() || !writer.append(std::string(4096, 'n')).ok()) ::_exit(1);
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed to write";
}

TEST_F(StaleTemporariesTest, RemovesWhatAKilledSaveLeftAndKeepsTheFile) {
  ASSERT_TRUE(kelvarn::write_file_atomically(target_, "whole").ok());
  write_and_die(target_);
  write_and_die(target_);
  // Three names: the whole target and one temporary for each of the two killed children.
  ASSERT_EQ(names().size(), 3u) << "the killed saves left their temporary files";

  EXPECT_EQ(remove_stale_temporaries(target_), 2u);

  EXPECT_EQ(names(), std::vector<std::string>{"kelvarn.json"});
  EXPECT_EQ(read_file(target_), "whole");
}

TEST_F(StaleTemporariesTest, KeepsTheTemporaryOfASaveInProgress) {
  ASSERT_TRUE(kelvarn::write_file_atomically(target_, "old").ok());
  kelvarn::AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(target_).ok());
  ASSERT_TRUE(writer.append("new").ok());

  // The writer is still open here, so its temporary must survive. The two names are the target and
  // that temporary, and commit must still find it to rename.
  EXPECT_EQ(remove_stale_temporaries(target_), 0u);
  EXPECT_EQ(names().size(), 2u);

  ASSERT_TRUE(writer.commit().ok());
  EXPECT_EQ(read_file(target_), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"kelvarn.json"});
}

// Another running copy of the program holds the lock from its own process.
TEST_F(StaleTemporariesTest, KeepsATemporaryLockedByAnotherProcess) {
  const std::string name = ".kelvarn.json.tmp-0a1b2c3d";
  make_file(name);
  // The first pipe tells the parent that the lock is held, the second tells the child to let go.
  // Without them the check could run before the lock is taken or after it is gone.
  int locked[2];
  int release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened after the fork, so the lock belongs to an open file description of the child alone;
    // an inherited one would be shared with the parent.
    const int fd = ::open((folder_ / name).c_str(), O_RDONLY);
    const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
    (void)!::write(locked[1], &ok, 1);
    // Blocks until the parent writes to the release pipe; the exit that follows closes the
    // descriptor and drops the lock.
    char ignored = 0;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(locked[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  // Results are stored and checked after the child is released and reaped, so a wrong count cannot
  // leave it waiting.
  const std::size_t while_locked = remove_stale_temporaries(target_);
  const bool kept = fs::exists(folder_ / name);
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (const int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);

  EXPECT_EQ(while_locked, 0u);
  EXPECT_TRUE(kept);
  EXPECT_EQ(remove_stale_temporaries(target_), 1u) << "once the other process let go";
  EXPECT_TRUE(names().empty());
}

TEST_F(StaleTemporariesTest, KeepsATemporaryLockedThroughAnotherDescriptor) {
  const std::string name = ".kelvarn.json.tmp-zzzzzzzz";
  make_file(name);
  // flock locks belong to the open file description, so a second open of the same file conflicts
  // with this one even inside one process.
  const int fd = ::open((folder_ / name).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  EXPECT_EQ(remove_stale_temporaries(target_), 0u);
  EXPECT_TRUE(fs::exists(folder_ / name));
  ::close(fd);
}

TEST_F(StaleTemporariesTest, LeavesEveryOtherNameAlone) {
  const std::vector<std::string> others = {
      "kelvarn.json",
      ".kelvarn.json.tmp-abc",            // too short
      ".kelvarn.json.tmp-abcdefghi",      // too long
      ".kelvarn.json.tmp-ABCDEFGH",       // not the writer's letters
      ".kelvarn.json.tmp-abcdefg!",       // likewise
      "kelvarn.json.tmp-abcdefgh",        // no leading dot
      ".kelvarn.json.tmp-",               // no suffix
      ".window_state.json.tmp-abcdefgh",  // another file's
      ".kelvarn.jsonx.tmp-abcdefgh",      // a longer file name
      "x.kelvarn.json.tmp-abcdefgh",      // a longer prefix
      "kelvarn.json.corrupt-20260101T000000",
      "notes.txt",
  };
  for (const auto& name : others) make_file(name);

  EXPECT_EQ(remove_stale_temporaries(target_), 0u);

  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
}

// Things bearing the pattern's name that no writer makes: a folder, a link (to a file that must
// survive), a pipe (opening it must not hang the start).
TEST_F(StaleTemporariesTest, LeavesWhatIsNotAPlainFileAlone) {
  fs::create_directory(folder_ / ".kelvarn.json.tmp-aaaaaaaa");
  make_file("precious.txt", "precious");
  fs::create_symlink(folder_ / "precious.txt", folder_ / ".kelvarn.json.tmp-bbbbbbbb");
  // Opening a pipe for reading normally blocks until a writer appears, so a clean-up that opened
  // it that way would hang here.
  ASSERT_EQ(::mkfifo((folder_ / ".kelvarn.json.tmp-cccccccc").c_str(), 0600), 0);

  EXPECT_EQ(remove_stale_temporaries(target_), 0u);

  EXPECT_EQ(names(),
            (std::vector<std::string>{".kelvarn.json.tmp-aaaaaaaa", ".kelvarn.json.tmp-bbbbbbbb",
                                      ".kelvarn.json.tmp-cccccccc", "precious.txt"}));
  EXPECT_EQ(read_file(folder_ / "precious.txt"), "precious");
}

TEST_F(StaleTemporariesTest, AMissingFolderOrNameIsNoFailure) {
  EXPECT_EQ(remove_stale_temporaries(folder_ / "missing" / "kelvarn.json"), 0u);
  EXPECT_EQ(remove_stale_temporaries(fs::path()), 0u);
  // Joining an empty name leaves a path ending in a separator, whose filename part is empty.
  EXPECT_EQ(remove_stale_temporaries(folder_ / ""), 0u);
}

}  // namespace
