/*
 * Checks how the path of a lock file follows from a runtime folder and a data folder: one data
 * folder must give one path however it is spelled, and different folders must give different
 * paths. The tests only compare computed paths and take no lock. The fixture merely names the
 * runtime and data folders, so a test that needs the data folder on disk creates it first.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::instance_lock_file_in;
using kelvarn::testing::make_temp_folder;

class InstanceLock : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }
  // Must stay ahead of runtime_ and data_: members are initialised in declaration order and both
  // are built from it.
  fs::path folder_ = make_temp_folder("instance-lock");
  fs::path runtime_ = folder_ / "runtime";
  fs::path data_ = folder_ / "data" / "com.kelvarn.app";
};

TEST_F(InstanceLock, LiesInThePanelsOwnFolderOfTheRuntimeFolder) {
  const fs::path lock = instance_lock_file_in(runtime_, data_);
  EXPECT_EQ(lock.parent_path(), runtime_ / "com.kelvarn.app");
  EXPECT_EQ(lock.extension(), ".lock");
  EXPECT_NE(lock.filename().string().find("instance-"), std::string::npos);
}

TEST_F(InstanceLock, EverySpellingOfOneFolderGivesOneLock) {
  fs::create_directories(data_);
  fs::create_symlink(folder_ / "data", folder_ / "link");
  const fs::path expected = instance_lock_file_in(runtime_, data_);
  // The folder x is not on disk, so "x/.." has to cancel out without it.
  const fs::path spellings[] = {
      data_.string() + "/",
      folder_ / "data" / "." / "com.kelvarn.app",
      folder_ / "data" / "x" / ".." / "com.kelvarn.app",
      folder_ / "link" / "com.kelvarn.app",
      folder_ / "link" / "com.kelvarn.app/",
  };
  for (const fs::path& spelling : spellings) {
    EXPECT_EQ(instance_lock_file_in(runtime_, spelling), expected) << spelling;
  }
}

TEST_F(InstanceLock, AFolderNotMadeYetIsKeyedAsItWillBe) {
  // Taken while the data folder is absent; a path that changed once it exists would give two
  // starts two locks.
  const fs::path before = instance_lock_file_in(runtime_, data_);
  fs::create_directories(data_);
  EXPECT_EQ(instance_lock_file_in(runtime_, data_), before);
}

TEST_F(InstanceLock, OtherDataFoldersGetOtherLocks) {
  const fs::path folders[] = {
      folder_ / "other" / "com.kelvarn.app",
      folder_ / "data" / "com.kelvarn.app2",
      folder_ / "data",
  };
  const fs::path ours = instance_lock_file_in(runtime_, data_);
  for (const fs::path& other : folders) {
    EXPECT_NE(instance_lock_file_in(runtime_, other), ours) << other;
  }
}

}  // namespace
