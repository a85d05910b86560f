/*
 * Answers questions about paths through direct system calls, reporting failures as values instead
 * of throwing its own errors. Each function first passes its path through terminated(), which
 * refuses an embedded NUL and gives the C string the calls need. examine_path looks at a link
 * itself, while followed_path_kind and path_exists look at what it leads to.
 */
#include "platform/path_probe.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/os_error.h"

namespace kelvarn {
namespace {

// The system reads a path only up to a NUL byte, which would name some other file.
Result<std::string> terminated(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return make_error("The path holds a NUL byte");
  return std::string(path);
}

PathKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::File;
  if (S_ISDIR(mode)) return PathKind::Folder;
  if (S_ISLNK(mode)) return PathKind::Link;
  return PathKind::Other;
}

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

// A link whose target is gone counts as not existing, since the link is followed.
bool path_exists(std::string_view path) {
  return followed_path_kind(path) != PathKind::Missing;
}

Result<PathEntry> examine_path(std::string_view path) {
  Result<std::string> name = terminated(path);
  if (!name) return make_error(name.error());
  struct stat info {};
  // lstat does not follow a final link, so a link comes back as Link, with size 0 like everything
  // that is not a regular file.
  if (::lstat(name->c_str(), &info) != 0) return make_error(os_error_text(errno));
  const PathKind kind = kind_of(info.st_mode);
  return PathEntry{kind, kind == PathKind::File ? static_cast<std::uint64_t>(info.st_size) : 0};
}

PathKind followed_path_kind(std::string_view path) {
  Result<std::string> name = terminated(path);
  struct stat info {};
  // Every failure of stat ends as Missing, so a path that may not be searched looks the same as
  // one that is not there.
  if (!name || name->empty() || ::stat(name->c_str(), &info) != 0) return PathKind::Missing;
  return kind_of(info.st_mode);
}

Result<std::vector<std::string>> folder_names(std::string_view folder) {
  Result<std::string> name = terminated(folder);
  if (!name) return make_error(name.error());
  const std::unique_ptr<DIR, FolderCloser> listing(::opendir(name->c_str()));
  if (listing == nullptr) return make_error(os_error_text(errno));
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; errno tells them apart only if it is
  // cleared first.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  if (errno != 0) return make_error(os_error_text(errno));
  return names;
}

Result<std::string> link_target(std::string_view link) {
  Result<std::string> name = terminated(link);
  if (!name) return make_error(name.error());
  std::string target(256, '\0');
  for (;;) {
    // readlink cuts a long target without an error and adds no NUL, so a length equal to the
    // buffer's may be a cut one. A 256-byte target fills the first buffer, is read again into 512
    // bytes, and is then known to be whole.
    const ssize_t length = ::readlink(name->c_str(), target.data(), target.size());
    if (length < 0) return make_error(os_error_text(errno));
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

Result<std::string> canonical_path(std::string_view path) {
  Result<std::string> name = terminated(path);
  if (!name) return make_error(name.error());
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter. It
  // fails if any part of the path does not exist.
  const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(name->c_str(), nullptr),
                                                          &::free);
  if (resolved == nullptr) return make_error(os_error_text(errno));
  return std::string(resolved.get());
}

}  // namespace kelvarn
