#include "platform/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "shell/plugins/store/store.h"
#include "tests/shared/temp_folder.h"

namespace fs = std::filesystem;
using kelvarn::ReplacedFile;
using kelvarn::store::Store;

namespace {

class ReplacedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = kelvarn::testing::make_temp_folder("replaced-file"); }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path folder_;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  // Walking the folder opens a descriptor that is listed too. Each call counts that same extra
  // one, so differences between two counts stay right.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The release runs on its own thread: wait, within reason, for the count to come back.
bool descriptors_return_to(std::size_t count) {
  // 500 tries 10 ms apart give up after about five seconds.
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (open_descriptors() <= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(ReplacedFileTest, HoldsWhateverIsAtThePathWithoutOpeningIt) {
  const fs::path file = write("kelvarn.json", "{}");
  ASSERT_EQ(::mkfifo((folder_ / "pipe.json").c_str(), 0600), 0);

  EXPECT_TRUE(ReplacedFile::hold(file).held());
  EXPECT_FALSE(ReplacedFile::hold(folder_ / "missing.json").held());
  // A FIFO is pinned without being opened, so nothing waits for a writer.
  EXPECT_TRUE(ReplacedFile::hold(folder_ / "pipe.json").held());
}

TEST_F(ReplacedFileTest, ReleasingInTheBackgroundLetsGoOfTheFile) {
  const fs::path file = write("kelvarn.json", "old");
  const std::size_t before = open_descriptors();
  {
    ReplacedFile held = ReplacedFile::hold(file);
    ASSERT_TRUE(held.held());
    EXPECT_EQ(open_descriptors(), before + 1);
    held.release_in_background();
    // The object lets go at once, while the descriptor may close a little later; hence the wait
    // below instead of a direct comparison.
    EXPECT_FALSE(held.held());
  }
  EXPECT_TRUE(descriptors_return_to(before));
}

TEST_F(ReplacedFileTest, MovingHandsOnTheFileOnce) {
  const fs::path file = write("kelvarn.json", "old");
  const std::size_t before = open_descriptors();
  {
    ReplacedFile first = ReplacedFile::hold(file);
    ReplacedFile second = std::move(first);
    EXPECT_FALSE(first.held());  // NOLINT(bugprone-use-after-move): the moved-from state matters
    EXPECT_TRUE(second.held());
    // Assigning over a holder must close what it held: the old pin goes, the new one stays, and
    // the count remains one above the start.
    second = ReplacedFile::hold(file);
    EXPECT_EQ(open_descriptors(), before + 1);
  }
  // No waiting here: without release_in_background, the destructor has closed the descriptor by
  // the end of the block.
  EXPECT_EQ(open_descriptors(), before);
}

TEST_F(ReplacedFileTest, RepeatedSavesReplaceTheFileAndLeaveNothingOpen) {
  const fs::path file = folder_ / "kelvarn.json";
  Store store(file, nlohmann::json::object());
  // Creates the file first, so that each of the five rounds below replaces an existing one.
  ASSERT_TRUE(store.save());
  const std::size_t before = open_descriptors();
  for (int round = 0; round < 5; ++round) {
    store.set("round", round);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(read_all(file), "{\n  \"round\": " + std::to_string(round) + "\n}");
  }
  EXPECT_TRUE(descriptors_return_to(before));
  // Replacing the file five times must leave it at 0600.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
