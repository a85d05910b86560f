/*
 * Compares the application data folder with the APPDATA variable, first as the same directory on
 * disk and then as exact path text.
 */
#include "platform/app_data.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace kelvarn {
namespace {

// %APPDATA% names the roaming application-data folder for the same user.
TEST(AppDataDir, IsTheRoamingFolderJoinedWithTheIdentifier) {
  wchar_t roaming[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", roaming, MAX_PATH);
  // Zero means no usable value, and MAX_PATH or more means the buffer was too small, so roaming is
  // read only after both checks.
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));

  Result<std::filesystem::path> folder = app_data_dir();
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder->filename(), "com.kelvarn.app");
  EXPECT_TRUE(folder->is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(folder->parent_path(), std::wstring(roaming, length)));
  EXPECT_EQ(folder->wstring(), std::wstring(roaming, length) + L"\\com.kelvarn.app");
}

}  // namespace
}  // namespace kelvarn
