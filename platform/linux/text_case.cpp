#include "platform/text_case.h"

#include <glib.h>

#include "platform/glib_ptr.h"

namespace kelvarn {

std::string unicode_lower(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  while (!text.empty()) {
    // GLib lower-cases valid UTF-8 only: take the longest valid run, then pass one bad byte on.
    const gchar* valid_end = nullptr;
    g_utf8_validate_len(text.data(), text.size(), &valid_end);
    const auto valid = static_cast<std::size_t>(valid_end - text.data());
    if (valid > 0) {
      GCharPtr run(g_utf8_strdown(text.data(), static_cast<gssize>(valid)));
      lower.append(run.get());
    }
    if (valid < text.size()) lower.push_back(text[valid]);
    text.remove_prefix(valid < text.size() ? valid + 1 : valid);
  }
  return lower;
}

}  // namespace kelvarn
