#include <cstdlib>
#include <string_view>

#include "codec/base64.h"

// Any text: a clear result or error, and an accepted text is exactly the encoding of its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = kelvarn::base64_decode(text);
  if (decoded.ok() && kelvarn::base64_encode(*decoded) != text) std::abort();
  if (!decoded.ok() && decoded.error().empty()) std::abort();
  return 0;
}
