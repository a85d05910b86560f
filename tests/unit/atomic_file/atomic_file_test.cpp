/*
 * Checks the two ways to replace a file as a whole: write_file_atomically in one call, and
 * AtomicFileWriter with open, any number of appends and a commit. Each test works in a temporary
 * folder of its own and looks at the result from outside, through the file's bytes, its mode and
 * the names left in the folder. Failures are real ones from the system, brought about by
 * unsuitable targets or a limit on file size. After each of them the older content must still be
 * there and no temporary file may remain.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/atomic_file/file_size_limit.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::testing::read_file;

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  // Everything in the folder, so that a leftover temporary file shows up.
  std::vector<std::string> names_in(const fs::path& folder) const {
    // The order of a directory listing is unspecified, so the names are sorted to compare equal to
    // a fixed list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // GoogleTest builds a new fixture object for each test, so this initializer makes a folder per
  // test and TearDown removes it.
  fs::path folder_ = kelvarn::testing::make_temp_folder("atomic-file");
};

TEST_F(AtomicFileTest, WritesTheBytesIntoNewParentFolders) {
  const fs::path target = folder_ / "a" / "b" / "state.json";
  // The length is given because of the NUL inside: 7 bytes of JSON, the NUL, "tail" and the
  // newline make 13. Without it the string would end after 7 bytes.
  const std::string bytes("{\"x\":1}\0tail\n", 13);

  ASSERT_TRUE(kelvarn::write_file_atomically(target, bytes).ok());

  EXPECT_EQ(read_file(target), bytes);
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"state.json"});
}

TEST_F(AtomicFileTest, CreatesTheFileForItsOwnerOnly) {
  const fs::path target = folder_ / "private.json";
  const mode_t previous = ::umask(0);  // even a permissive umask must not widen the mode
  // The result is kept and checked later: a failing ASSERT returns at once and would leave the
  // whole process with a umask of 0.
  const auto written = kelvarn::write_file_atomically(target, "secret");
  ::umask(previous);

  ASSERT_TRUE(written.ok());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission and special bits, so a stray
  // set-uid bit would fail as well.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(AtomicFileTest, ReplacesAnOlderLongerFileWhole) {
  const fs::path target = folder_ / "store.json";
  // Longer than the next content, so writing over it in place without truncation would leave old
  // bytes after "new".
  ASSERT_TRUE(kelvarn::write_file_atomically(target, std::string(4096, 'o')).ok());

  ASSERT_TRUE(kelvarn::write_file_atomically(target, "new").ok());

  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"store.json"});
}

TEST_F(AtomicFileTest, WritesAnEmptyFile) {
  const fs::path target = folder_ / "empty";
  ASSERT_TRUE(kelvarn::write_file_atomically(target, "").ok());
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

// name is relative to the test's folder; expected_error is the whole message, number included.
struct RefusedTarget {
  const char* name;
  const char* expected_error;
};

class AtomicFileRefusalTest : public AtomicFileTest,
                              public ::testing::WithParamInterface<RefusedTarget> {};

// A parent that is a file and a target that is a folder: both fail with the system's text and
// leave nothing behind.
TEST_P(AtomicFileRefusalTest, ReportsTheSystemErrorAndLeavesNoTrace) {
  // "plain" and "folder" are the obstacles that the parameters aim at.
  ASSERT_TRUE(kelvarn::write_file_atomically(folder_ / "plain", "keep").ok());
  fs::create_directory(folder_ / "folder");
  const std::vector<std::string> before = names_in(folder_);

  const auto written = kelvarn::write_file_atomically(folder_ / GetParam().name, "bytes");

  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), GetParam().expected_error);
  // The count shows a leftover beside the targets; the next checks cover one inside "folder" and
  // damage to "plain".
  EXPECT_EQ(names_in(folder_).size(), before.size());
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  EXPECT_EQ(read_file(folder_ / "plain"), "keep");
}

// The first has a file where a parent folder is needed, the second would replace a folder with a
// file.
INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileRefusalTest,
    ::testing::Values(RefusedTarget{"plain/child.json", "Not a directory (os error 20)"},
                      RefusedTarget{"folder", "Is a directory (os error 21)"}));

// Asks for some error text without fixing which, as no particular system error is expected here.
TEST_F(AtomicFileTest, RefusesAnEmptyName) {
  const auto written = kelvarn::write_file_atomically(fs::path(), "bytes");
  ASSERT_FALSE(written.ok());
  EXPECT_FALSE(written.error().empty());
}

// A full disk shows up as a short write: the old file must survive it whole.
TEST_F(AtomicFileTest, KeepsTheOldFileWhenTheDiskFillsUp) {
  const fs::path target = folder_ / "kelvarn.json";
  const std::string old_bytes(64, 'k');
  ASSERT_TRUE(kelvarn::write_file_atomically(target, old_bytes).ok());

  // Declared outside the block so that the result outlives the limit, which covers just the write.
  kelvarn::Result<void> written = kelvarn::success();
  {
    // The old 64 bytes fit under 1024, while the 1 MiB that follows does not, so the write fails
    // partway.
    const kelvarn::testing::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    written = kelvarn::write_file_atomically(target, std::string(1 << 20, 'n'));
  }

  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "File too large (os error 27)");
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
}

// Pieces that differ, so that one lost, repeated or out of order shows.
std::vector<std::string> pieces_of(std::size_t count, std::size_t size) {
  // Piece 0 is all 'a', piece 1 all 'b' and so on; the letters last for 26 pieces.
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < count; ++i) pieces.emplace_back(size, static_cast<char>('a' + i));
  return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const auto& piece : pieces) text += piece;
  return text;
}

TEST_F(AtomicFileTest, StreamedFileReplacesTheTargetOnlyOnCommit) {
  const fs::path target = folder_ / "kelvarn.json";
  ASSERT_TRUE(kelvarn::write_file_atomically(target, "old").ok());
  // Seven pieces of 100 KiB, "a" to "g", 700 KiB together.
  const auto pieces = pieces_of(7, 100 * 1024);

  kelvarn::AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(target).ok());
  for (const auto& piece : pieces) ASSERT_TRUE(writer.append(piece).ok());
  // All the data has been handed over by now, yet readers of the target must still see the old
  // content.
  EXPECT_EQ(read_file(target), "old");
  ASSERT_TRUE(writer.commit().ok());

  EXPECT_EQ(read_file(target), joined(pieces));
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
  // The streamed way must give the same owner-only mode as the single call.
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Dropped before commit, with or without an older file: the folder looks as it did before.
TEST_F(AtomicFileTest, StreamedFileDroppedBeforeCommitLeavesNoTrace) {
  for (const bool older_file : {true, false}) {
    const fs::path target = folder_ / (older_file ? "kept.json" : "never.json");
    if (older_file) {
      ASSERT_TRUE(kelvarn::write_file_atomically(target, "old").ok());
    }
    // Taken anew in each round, because "kept.json" from the first round is still there in the
    // second.
    const std::vector<std::string> before = names_in(folder_);
    {
      // The block ends the writer's life without a commit, so its destructor has to remove the
      // temporary file.
      kelvarn::AtomicFileWriter writer;
      ASSERT_TRUE(writer.open(target).ok());
      ASSERT_TRUE(writer.append(std::string(300 * 1024, 'n')).ok());
      EXPECT_EQ(names_in(folder_).size(), before.size() + 1);  // the temporary file is there
    }
    EXPECT_EQ(names_in(folder_), before) << target;
    if (older_file) {
      EXPECT_EQ(read_file(target), "old");
    }
  }
}

TEST_F(AtomicFileTest, StreamedFileThatFillsTheDiskKeepsTheOldFile) {
  const fs::path target = folder_ / "kelvarn.json";
  const std::string old_bytes(64, 'k');
  ASSERT_TRUE(kelvarn::write_file_atomically(target, old_bytes).ok());

  kelvarn::AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(target).ok());
  // These 512 bytes go in before the limit; the append of 1 MiB is the one that crosses 1024.
  ASSERT_TRUE(writer.append(std::string(512, 'n')).ok());
  kelvarn::Result<void> appended = kelvarn::success();
  {
    const kelvarn::testing::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    appended = writer.append(std::string(1 << 20, 'n'));
  }

  ASSERT_FALSE(appended.ok());
  EXPECT_EQ(appended.error(), "File too large (os error 27)");
  // The writer is still alive here, so the failed append itself must have removed the temporary
  // file, not the destructor.
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
  // The writer stays failed: nothing more is written and nothing is renamed.
  const auto later = writer.append("more");
  ASSERT_FALSE(later.ok());
  EXPECT_EQ(later.error(), "File too large (os error 27)");
  // Commit must repeat the first error instead of putting a half-written file in place of the old
  // one.
  const auto committed = writer.commit();
  ASSERT_FALSE(committed.ok());
  EXPECT_EQ(committed.error(), "File too large (os error 27)");
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
}

TEST_F(AtomicFileTest, StreamedFileRefusesWorkOutsideOpenAndCommit) {
  const fs::path target = folder_ / "once.json";
  kelvarn::AtomicFileWriter writer;
  // Before open there is nothing to append to or commit.
  EXPECT_FALSE(writer.append("early").ok());
  EXPECT_FALSE(writer.commit().ok());

  ASSERT_TRUE(writer.open(target).ok());
  // A second open is refused and must not disturb the first: the data still lands in "once.json",
  // and "other.json" does not appear.
  EXPECT_FALSE(writer.open(folder_ / "other.json").ok());
  ASSERT_TRUE(writer.append("first").ok());
  ASSERT_TRUE(writer.commit().ok());
  // Commit ends the writer's work, so a late append must fail and leave the committed file as it
  // is.
  EXPECT_FALSE(writer.append("late").ok());
  EXPECT_FALSE(writer.commit().ok());

  EXPECT_EQ(read_file(target), "first");
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"once.json"});
}

}  // namespace
