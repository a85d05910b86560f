/*
 * Reads the whole file into memory and hands the bytes to write_new_copy, whose result is passed
 * on unchanged.
 */
#include "platform/file_copy.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace kelvarn {

Result<NewCopy> copy_as_new_file(const std::filesystem::path& file,
                                 const std::filesystem::path& copy) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code error;
    // Only a definite "not there" counts as nothing to copy. If exists() itself fails, error is
    // set and the failed open is reported.
    if (!std::filesystem::exists(file, error) && !error) return NewCopy::NothingToCopy;
    return make_error("The file could not be opened for its copy");
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return make_error("The file could not be read for its copy");
  return write_new_copy(copy, bytes);
}

}  // namespace kelvarn
