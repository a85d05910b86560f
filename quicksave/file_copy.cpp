#include "quicksave/file_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/result.h"
#include "platform/free_file.h"
#include "platform/os_error.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStep = std::size_t{8} << 20;  // progress is reported between steps

class Copier {
 public:
  Copier(const CopyOptions& options, std::uint64_t total) : options_(options) {
    progress_.bytes_total = total;
  }

  // Copies source into folder as a new entry named after `name`; failures inside a folder are
  // gathered in problems, and the entry still counts as copied.
  Result<std::string> copy(const std::string& source, const std::string& folder,
                           const std::string& name, std::vector<std::string>& problems) {
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0) return make_error(os_error_text(errno));
    if (S_ISREG(info.st_mode)) return copy_file(source, folder, name, info.st_mode & 07777);
    if (S_ISLNK(info.st_mode)) return copy_link(source, folder, name);
    if (S_ISDIR(info.st_mode)) return copy_folder(source, folder, name, problems);
    return make_error("not a regular file, folder or link");
  }

 private:
  bool cancelled() const { return options_.cancelled != nullptr && options_.cancelled->load(); }

  void advance(std::uint64_t bytes) {
    progress_.bytes_done += bytes;
    if (options_.on_progress) options_.on_progress(progress_);
  }

  Result<std::string> copy_file(const std::string& source, const std::string& folder,
                                const std::string& name, unsigned mode) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return make_error(os_error_text(errno));
    Result<NewFile> target = NewFile::start(folder, mode);
    Result<void> copied = target ? copy_bytes(in, target->fd()) : make_error(target.error());
    ::close(in);
    if (!copied) return make_error(copied.error());
    return target->publish(name);
  }

  // The kernel copies without a trip through user memory (and reflinks where it can); a file
  // system that cannot falls back to reads and writes.
  Result<void> copy_bytes(int in, int out) {
    for (;;) {
      if (cancelled()) return make_error("cancelled");
      const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
      if (moved == 0) return success();
      if (moved > 0) {
        advance(static_cast<std::uint64_t>(moved));
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        return read_write(in, out);
      }
      return make_error(os_error_text(errno));
    }
  }

  Result<void> read_write(int in, int out) {
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
      if (cancelled()) return make_error("cancelled");
      const ssize_t got = ::read(in, buffer.data(), buffer.size());
      if (got == 0) return success();
      if (got < 0) {
        if (errno == EINTR) continue;
        return make_error(os_error_text(errno));
      }
      for (ssize_t put = 0; put < got;) {
        const ssize_t wrote =
            ::write(out, buffer.data() + put, static_cast<std::size_t>(got - put));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return make_error(os_error_text(errno));
        put += wrote;
      }
      advance(static_cast<std::uint64_t>(got));
    }
  }

  static Result<std::string> copy_link(const std::string& source, const std::string& folder,
                                       const std::string& name) {
    std::error_code error;
    const fs::path link_target = fs::read_symlink(source, error);
    if (error) return make_error(os_error_text(error.value()));
    return create_new_link(folder, name, link_target.string());
  }

  Result<std::string> copy_folder(const std::string& source, const std::string& folder,
                                  const std::string& name, std::vector<std::string>& problems) {
    Result<std::string> made = create_new_folder(folder, name);
    if (!made) return made;
    const std::string inside = folder + "/" + *made;
    std::error_code error;
    fs::directory_iterator it(source, error);
    if (error) problems.push_back(name + ": " + os_error_text(error.value()));
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
      const std::string child = it->path().filename().string();
      std::vector<std::string> nested;
      Result<std::string> copied = copy(it->path().string(), inside, child, nested);
      if (!copied) problems.push_back(name + "/" + child + ": " + copied.error());
      for (const std::string& problem : nested) problems.push_back(name + "/" + problem);
      if (cancelled()) break;
    }
    return made;
  }

  const CopyOptions& options_;
  CopyProgress progress_;
};

// Copying a folder into itself would never end: each copy would be found again inside it.
bool holds(const std::string& source, const std::string& folder) {
  std::error_code error;
  const fs::path outer = fs::canonical(source, error);
  if (error) return false;
  const fs::path inner = fs::canonical(folder, error);
  if (error) return false;
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

}  // namespace

std::string entry_name(const std::string& path) {
  fs::path p(path);
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

std::uint64_t tree_size(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return 0;
  if (fs::is_regular_file(status)) return fs::file_size(path, error);
  if (!fs::is_directory(status)) return 0;
  std::uint64_t total = 0;
  for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error) && !it->is_symlink(error)) total += it->file_size(error);
  }
  return total;
}

CopyOutcome copy_into_folder(const std::vector<std::string>& sources, const std::string& folder,
                             const CopyOptions& options) {
  std::uint64_t total = 0;
  for (const std::string& source : sources) total += tree_size(source);
  Copier copier(options, total);
  CopyOutcome outcome;
  for (const std::string& source : sources) {
    const std::string name = entry_name(source);
    std::vector<std::string> problems;
    Result<std::string> copied = name.empty() ? make_error("it has no name of its own")
                                 : holds(source, folder)
                                     ? make_error("a folder cannot be copied into itself")
                                     : copier.copy(source, folder, name, problems);
    if (copied) {
      outcome.copied.push_back(*copied);
    } else {
      outcome.failures.push_back((name.empty() ? source : name) + ": " + copied.error());
    }
    outcome.failures.insert(outcome.failures.end(), problems.begin(), problems.end());
  }
  return outcome;
}

}  // namespace kelvarn
