#include "platform/free_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/os_error.h"
#include "platform/path_rules.h"

namespace kelvarn {
namespace {

constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

int open_retrying(const char* path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What open answers when O_TMPFILE cannot be had: EOPNOTSUPP comes from the file system, EISDIR
// from a kernel that does not know the flag and sees a folder opened for writing.
bool no_unnamed_files(int code) {
  return code == EOPNOTSUPP || code == EISDIR || code == EINVAL;
}

// Hard links are the exclusive step on file systems with unnamed files; the others (FAT, some
// network shares) may still offer a rename that refuses to replace.
bool links_unsupported(int code) {
  return code == EPERM || code == EOPNOTSUPP || code == EXDEV || code == ENOSYS;
}

}  // namespace

bool NewFile::pending() const {
  return fd_ >= 0;
}

void NewFile::discard() {
  // Swapping in -1, and an empty path below, makes a second discard do nothing; otherwise it could
  // close a descriptor number since reused elsewhere.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!hidden_path_.empty()) ::unlink(std::exchange(hidden_path_, {}).c_str());
}

Result<NewFile> NewFile::start(const std::string& folder, unsigned mode) {
  NewFile file;
  file.folder_ = folder;
  const std::string where = folder.empty() ? std::string(".") : folder;
  file.fd_ = open_retrying(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (file.fd_ >= 0) return file;
  if (!no_unnamed_files(errno)) return make_error(os_error_text(errno));
  // A hidden stand-in, removed again if the file is never published (or, if the program ends
  // first, by a later start in the same folder).
  remove_stale_part_files_once(folder);
  for (int tries = 0; tries < 100; ++tries) {
    std::string hidden = path_in_folder(folder, part_file_name());
    file.fd_ = open_retrying(hidden.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (file.fd_ >= 0) {
      file.hidden_path_ = std::move(hidden);
      return file;
    }
    if (errno != EEXIST) return make_error(os_error_text(errno));
  }
  return make_error(os_error_text(EEXIST));
}

int remove_stale_part_files(const std::string& folder,
                            std::chrono::system_clock::time_point stale_before) {
  const std::string where = folder.empty() ? std::string(".") : folder;
  const int folder_fd = open_retrying(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // Cleaning up is best effort: a folder that cannot be opened counts as nothing removed.
  if (folder_fd < 0) return 0;
  DIR* listing = ::fdopendir(folder_fd);
  // fdopendir takes over the descriptor only when it succeeds, so on failure it is still ours to
  // close.
  if (listing == nullptr) {
    ::close(folder_fd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!is_part_file_name(entry->d_name)) continue;
    struct stat info;
    // Looked up relative to the open folder and without following links, so a link bearing a part
    // name is skipped, not judged by its target.
    if (::fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) continue;
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    // A recently written part file may belong to a copy still under way, so only files last
    // written before the limit go.
    if (written >= stale_before) continue;
    if (::unlinkat(folder_fd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(listing);  // closes folder_fd too
  return removed;
}

Result<void> NewFile::append(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // One write may take less than the chunk; the span then shrinks by what was written and the
    // loop offers the remainder.
    const ssize_t written = ::write(fd_, bytes.data(), std::min(bytes.size(), kMaxChunk));
    if (written < 0) {
      if (errno == EINTR) continue;
      return make_error(os_error_text(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return success();
}

Result<std::string> NewFile::claim(const std::string& candidate, bool& taken) {
  const std::string target = path_in_folder(folder_, candidate);
  int outcome;
  if (hidden_path_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    outcome = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
  } else {
    outcome = ::link(hidden_path_.c_str(), target.c_str());
    if (outcome != 0 && links_unsupported(errno)) {
      outcome =
          ::renameat2(AT_FDCWD, hidden_path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
      if (outcome == 0) hidden_path_.clear();
    }
  }
  if (outcome != 0) {
    taken = errno == EEXIST;
    return make_error(os_error_text(errno));
  }
  return candidate;
}

Result<std::string> create_new_folder(const std::string& folder, std::string_view name,
                                      const BeforeClaim& before_claim, unsigned mode) {
  // Folders keep dots in their names whole: "v1.2" becomes "v1.2 (2)".
  return first_free_name(NameParts{std::string(name), {}}, before_claim,
                         [&](const std::string& candidate, bool& taken) -> Result<std::string> {
                           if (::mkdir(path_in_folder(folder, candidate).c_str(), mode) == 0)
                             return candidate;
                           taken = errno == EEXIST;
                           return make_error(os_error_text(errno));
                         });
}

Result<std::string> create_new_link(const std::string& folder, std::string_view name,
                                    const std::string& target, const BeforeClaim& before_claim) {
  return first_free_name(
      NameParts{std::string(name), {}}, before_claim,
      [&](const std::string& candidate, bool& taken) -> Result<std::string> {
        if (::symlink(target.c_str(), path_in_folder(folder, candidate).c_str()) == 0) {
          return candidate;
        }
        taken = errno == EEXIST;
        return make_error(os_error_text(errno));
      });
}

Result<std::optional<std::string>> move_to_free_name(const std::string& source,
                                                     const std::string& folder,
                                                     std::string_view name, bool is_folder,
                                                     const BeforeClaim& before_claim) {
  bool elsewhere = false;
  const NameParts parts = is_folder ? NameParts{std::string(name), {}} : split_file_name(name);
  Result<std::string> moved =
      first_free_name(parts, before_claim, [&](const std::string& candidate, bool& taken) {
        const std::string target = path_in_folder(folder, candidate);
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0) {
          return Result<std::string>(candidate);
        }
        taken = errno == EEXIST;
        // Another file system, or one that cannot rename without replacing: copied instead.
        elsewhere = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
        return Result<std::string>(make_error(os_error_text(errno)));
      });
  if (elsewhere) return std::optional<std::string>();
  if (!moved) return make_error(moved.error());
  return std::optional<std::string>(std::move(moved).value());
}

}  // namespace kelvarn
