// The parts of the atomic replacement that are the same on every system; the file work itself is
// in common/atomic_file.cpp (POSIX) and platform/windows/atomic_file.cpp.

#include <utility>

#include "common/atomic_file.h"

namespace kelvarn {

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   mode_t mode) {
  AtomicFileWriter file;
  if (auto opened = file.open(target, mode); !opened) return opened;
  if (auto written = file.append(bytes); !written) return written;
  return file.commit();
}

Result<void> AtomicFileWriter::usable() const {
  if (failure_) return make_error(*failure_);
  if (fd_ < 0) return make_error("The file is not open for writing");
  return success();
}

Result<void> AtomicFileWriter::fail(std::string text) {
  discard();
  failure_ = text;
  return make_error(std::move(text));
}

}  // namespace kelvarn
