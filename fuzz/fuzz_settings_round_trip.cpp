#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/settings/settings_file.h"

// Whatever settings.json holds: a file that is taken is written back in a form that reads back
// as the same settings and the same other members, and that is written again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = kelvarn::parse_settings(text);
  if (!document) {
    if (document.error().empty()) std::abort();
    return 0;
  }
  const std::string written = kelvarn::format_settings(*document);
  const auto again = kelvarn::parse_settings(written);
  if (!again) std::abort();
  if (!(again->settings == document->settings) || again->unknown != document->unknown) {
    std::abort();
  }
  if (kelvarn::format_settings(*again) != written) std::abort();
  return 0;
}
