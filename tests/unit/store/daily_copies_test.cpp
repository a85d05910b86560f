/*
 * Checks that the store file is kept once a day beside itself, under its own name plus a date,
 * before a save overwrites it. Most tests hand keep_daily_copy a fixed day, so the clock plays no
 * part, and then look at the names, texts and modes in a temporary folder. The last one goes
 * through Store and two real saves instead, and looks for the copy under today's local date.
 */
#include "shell/plugins/store/daily_copies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/plugins/store/store.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;
using kelvarn::store::daily_copy_name;
using kelvarn::store::keep_daily_copy;
using kelvarn::store::local_day;
using kelvarn::store::Store;

namespace {

class DailyCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kelvarn::testing::make_temp_folder("daily-copies");
    store_ = folder_ / "kelvarn.json";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The unnamed stream closes at the end of its statement, so the text is written before the mode
  // is set. The mode needs its own step because the umask shapes that of a newly created file.
  fs::path write(const fs::path& path, const std::string& text, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  static std::string read(const fs::path& path) { return kelvarn::testing::read_file(path); }
  static mode_t mode_of(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets the tests compare whole lists.
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path folder_;
  fs::path store_;
};

TEST(LocalDay, IsTheLocalDateWithDashes) {
  const char* old_tz = std::getenv("TZ");
  // Copied because setenv may invalidate what getenv returned; afterwards old_tz only tells
  // whether TZ was set at all.
  const std::string saved = old_tz != nullptr ? old_tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // 1797465600 is 20804 whole days of 86400 seconds, so one second less is 23:59:59 on the 16th in
  // UTC, but 13:59:59 on the 17th at UTC+14.
  EXPECT_EQ(local_day(1'797'465'600), "2026-12-17");  // 2026-12-17 00:00:00 UTC
  EXPECT_EQ(local_day(1'797'465'599), "2026-12-16");
  ::setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: already the next day
  ::tzset();
  EXPECT_EQ(local_day(1'797'465'599), "2026-12-17");
  if (old_tz != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST_F(DailyCopiesTest, KeepsTheFileAsTheDaysCopyForTheOwnerOnly) {
  // Readable by others on purpose: the copy must end up as 0600 and not inherit this mode.
  write(store_, "yesterday's state", 0644);
  ASSERT_TRUE(keep_daily_copy(store_, "2026-12-16"));
  const fs::path copy = daily_copy_name(store_, "2026-12-16");
  EXPECT_EQ(copy.filename(), "kelvarn.json.2026-12-16");
  EXPECT_EQ(read(copy), "yesterday's state");
  EXPECT_EQ(mode_of(copy), 0600u);
}

TEST_F(DailyCopiesTest, LeavesAnExistingCopyOfTheDayAlone) {
  write(store_, "later state");
  write(daily_copy_name(store_, "2026-12-16"), "first state");
  ASSERT_TRUE(keep_daily_copy(store_, "2026-12-16"));
  EXPECT_EQ(read(daily_copy_name(store_, "2026-12-16")), "first state");
}

TEST_F(DailyCopiesTest, MakesNoCopyBeforeThereIsAFile) {
  // Having nothing to copy counts as success, so a first save is not held up by it.
  ASSERT_TRUE(keep_daily_copy(store_, "2026-12-16"));
  EXPECT_TRUE(names().empty());
}

TEST_F(DailyCopiesTest, MakesNoCopyOfAnEmptyFile) {
  write(store_, "");
  ASSERT_TRUE(keep_daily_copy(store_, "2026-12-16"));
  EXPECT_EQ(names(), std::vector<std::string>{"kelvarn.json"});
}

// Nine old copies and the new one make ten. The newest seven are November 4 to 9 and December 16,
// so November 1 to 3 must go.
TEST_F(DailyCopiesTest, KeepsTheNewestSevenAndNothingElseIsTouched) {
  write(store_, "state");
  for (int day = 1; day <= 9; ++day) {
    write(daily_copy_name(store_, "2026-11-0" + std::to_string(day)), "old");
  }
  // Near misses of the copy name: another suffix, a date without padding, another file's copy, an
  // extra extension, and a letter O in place of a zero. Pruning must match the full pattern to
  // spare them.
  const std::vector<std::string> others = {
      "kelvarn.json.corrupt-20261101T000000Z", "kelvarn.json.2026-1-1", "other.json.2026-10-01",
      "kelvarn.json.2026-10-01.txt", "kelvarn.json.2026-1O-01"};
  for (const std::string& name : others) write(folder_ / name, "other");
  ASSERT_TRUE(keep_daily_copy(store_, "2026-12-16"));

  std::vector<std::string> expected = others;
  expected.push_back("kelvarn.json");
  for (int day = 4; day <= 9; ++day)
    expected.push_back("kelvarn.json.2026-11-0" + std::to_string(day));
  expected.push_back("kelvarn.json.2026-12-16");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
}

TEST_F(DailyCopiesTest, TheStoreKeepsTheStateFromBeforeItsFirstSaveOfTheDay) {
  write(store_, R"({"appData": {"scratchpad": "before"}})");
  Store store(store_, nlohmann::json::object());
  store.set("appData", {{"scratchpad", "first change"}});
  ASSERT_TRUE(store.save());
  // By now the day's copy exists, so this save must not replace "before" with "first change".
  store.set("appData", {{"scratchpad", "second change"}});
  ASSERT_TRUE(store.save());

  const fs::path copy = daily_copy_name(store_, local_day(std::time(nullptr)));
  EXPECT_EQ(nlohmann::json::parse(read(copy))["appData"]["scratchpad"], "before");
  EXPECT_EQ(nlohmann::json::parse(read(store_))["appData"]["scratchpad"], "second change");
  EXPECT_EQ(mode_of(copy), 0600u);
}

}  // namespace
