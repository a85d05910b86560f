#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

// Reads a command's string arguments from the JSON argument object. The object may be tens of
// megabytes (an image's base64 text), so the parser is kept and its buffers reused across calls.
class ArgumentReader {
 public:
  ArgumentReader();
  ~ArgumentReader();
  ArgumentReader(const ArgumentReader&) = delete;
  ArgumentReader& operator=(const ArgumentReader&) = delete;

  // The values under keys, read in order. The first missing or non-string value ends the reading;
  // the error is then the full text the call is rejected with. The views stay valid until the
  // next call.
  Result<std::vector<std::string_view>> read_strings(std::string_view command,
                                                     const std::string& args_json,
                                                     std::span<const std::string_view> keys);

  // Further arguments of the object that read_strings last read (so only after it succeeded).
  Result<std::int64_t> read_integer(std::string_view command, std::string_view key);
  Result<bool> read_boolean(std::string_view command, std::string_view key);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace kelvarn
