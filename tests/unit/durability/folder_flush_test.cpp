// Every writer of the program's own files flushes the folder after its rename, so that a power cut
// right after a reported save cannot bring the old file back. The system's fsync is wrapped at
// link time (-Wl,--wrap=fsync): each flush of a folder records what the target held right then.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "shell/plugins/store/store.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct FolderFlush {
  ino_t folder;
  std::string target_bytes;  // the watched target's content when its folder was flushed
};

fs::path watched_target;
std::vector<FolderFlush> folder_flushes;

}  // namespace

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd) {
  struct stat opened {};
  if (!watched_target.empty() && ::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
    folder_flushes.push_back({opened.st_ino, kelvarn::testing::read_file(watched_target)});
  }
  return __real_fsync(fd);
}

namespace {

struct Writer {
  const char* name;
  // Replaces the file's content with the bytes; whether it reported success.
  std::function<bool(const fs::path& file, const std::string& bytes)> write;
  // What the file holds afterwards.
  std::function<std::string(const std::string& bytes)> expected;
};

void PrintTo(const Writer& writer, std::ostream* out) {
  *out << writer.name;
}

class FolderFlushTest : public ::testing::TestWithParam<Writer> {
 protected:
  void TearDown() override {
    watched_target.clear();
    folder_flushes.clear();
    fs::remove_all(folder_);
  }

  fs::path folder_ = kelvarn::testing::make_temp_folder("folder-flush");
};

TEST_P(FolderFlushTest, FlushesTheFolderOnceTheNewFileIsInPlace) {
  const fs::path target = folder_ / "kelvarn.json";
  ASSERT_TRUE(GetParam().write(target, "old"));
  watched_target = target;
  folder_flushes.clear();

  ASSERT_TRUE(GetParam().write(target, "new"));

  struct stat folder {};
  ASSERT_EQ(::stat(folder_.c_str(), &folder), 0);
  const std::string expected = GetParam().expected("new");
  ASSERT_EQ(kelvarn::testing::read_file(target), expected);
  bool flushed_after_rename = false;
  for (const auto& flush : folder_flushes) {
    if (flush.folder == folder.st_ino && flush.target_bytes == expected) {
      flushed_after_rename = true;
    }
  }
  EXPECT_TRUE(flushed_after_rename)
      << folder_flushes.size() << " folder flushes, none of the target's folder after the rename";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FolderFlushTest,
    ::testing::Values(Writer{"atomic_file",
                             [](const fs::path& file, const std::string& bytes) {
                               return kelvarn::write_file_atomically(file, bytes).ok();
                             },
                             [](const std::string& bytes) { return bytes; }},
                      Writer{"atomic_file_in_pieces",
                             [](const fs::path& file, const std::string& bytes) {
                               kelvarn::AtomicFileWriter writer;
                               return writer.open(file).ok() &&
                                      writer.append(bytes.substr(0, 1)).ok() &&
                                      writer.append(bytes.substr(1)).ok() && writer.commit().ok();
                             },
                             [](const std::string& bytes) { return bytes; }},
                      Writer{"store",
                             [](const fs::path& file, const std::string& bytes) {
                               kelvarn::store::Store store(file, nlohmann::json::object());
                               store.set("appData", bytes);
                               return store.save().ok();
                             },
                             [](const std::string& bytes) {
                               return "{\n  \"appData\": \"" + bytes + "\"\n}";
                             }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
