#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::testing::read_file;

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  // Everything in the folder, so that a leftover temporary file shows up.
  std::vector<std::string> names_in(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path folder_ = kelvarn::testing::make_temp_folder("atomic-file");
};

TEST_F(AtomicFileTest, WritesTheBytesIntoNewParentFolders) {
  const fs::path target = folder_ / "a" / "b" / "state.json";
  const std::string bytes("{\"x\":1}\0tail\n", 13);

  ASSERT_TRUE(kelvarn::write_file_atomically(target, bytes).ok());

  EXPECT_EQ(read_file(target), bytes);
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"state.json"});
}

TEST_F(AtomicFileTest, CreatesTheFileForItsOwnerOnly) {
  const fs::path target = folder_ / "private.json";
  const mode_t previous = ::umask(0);  // even a permissive umask must not widen the mode
  const auto written = kelvarn::write_file_atomically(target, "secret");
  ::umask(previous);

  ASSERT_TRUE(written.ok());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(AtomicFileTest, ReplacesAnOlderLongerFileWhole) {
  const fs::path target = folder_ / "store.json";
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

struct RefusedTarget {
  const char* name;
  const char* expected_error;
};

class AtomicFileRefusalTest : public AtomicFileTest,
                              public ::testing::WithParamInterface<RefusedTarget> {};

// A parent that is a file and a target that is a folder: both fail with the system's text and
// leave nothing behind.
TEST_P(AtomicFileRefusalTest, ReportsTheSystemErrorAndLeavesNoTrace) {
  ASSERT_TRUE(kelvarn::write_file_atomically(folder_ / "plain", "keep").ok());
  fs::create_directory(folder_ / "folder");
  const std::vector<std::string> before = names_in(folder_);

  const auto written = kelvarn::write_file_atomically(folder_ / GetParam().name, "bytes");

  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), GetParam().expected_error);
  EXPECT_EQ(names_in(folder_).size(), before.size());
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
  EXPECT_EQ(read_file(folder_ / "plain"), "keep");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileRefusalTest,
    ::testing::Values(RefusedTarget{"plain/child.json", "Not a directory (os error 20)"},
                      RefusedTarget{"folder", "Is a directory (os error 21)"}));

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

  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  rlimit small_limit = previous_limit;
  small_limit.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small_limit), 0);
  const auto written = kelvarn::write_file_atomically(target, std::string(1 << 20, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "File too large (os error 27)");
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
}

}  // namespace
