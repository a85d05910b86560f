#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/window_state.h"

namespace {

bool same(const kelvarn::WindowState& a, const kelvarn::WindowState& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

const std::vector<kelvarn::Monitor>& monitors() {
  // A plain monitor beside a scaled one, and one with a broken scale factor.
  static const std::vector<kelvarn::Monitor> list = {
      {"plain", {0, 0}, {1920, 1080}, 1.0},
      {"scaled", {1920, -200}, {2560, 1440}, 2.0},
      {"broken", {-4000, 0}, {800, 600}, 0.0},
  };
  return list;
}

}  // namespace

// Whatever the geometry file holds: an accepted rectangle must be finite and survive writing
// and reading back unchanged; the monitor check must take any rectangle.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto state = kelvarn::parse_window_state(text);
  if (!state) return 0;
  const std::string written = kelvarn::format_window_state(*state);
  const auto again = kelvarn::parse_window_state(written);
  if (!again || !same(*state, *again)) std::abort();
  if (kelvarn::format_window_state(*again) != written) std::abort();
  (void)kelvarn::lies_on_a_monitor(*state, monitors());
  return 0;
}
