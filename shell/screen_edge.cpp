/*
 * Works out the strut for a window beside the left or right edge of its monitor. edge_strut picks
 * the monitor that shares the most area with the window, chooses the nearer side, gives up if
 * another monitor lies beyond it, and then measures from the edge of the whole screen. Boxes are
 * half-open, so widths are plain differences.
 */
#include "shell/screen_edge.h"

#include <algorithm>

namespace kelvarn {
namespace {

struct Box {
  std::int64_t left;
  std::int64_t top;
  std::int64_t right;   // one past the last column
  std::int64_t bottom;  // one past the last row
};

Box box_of(const Monitor& monitor) {
  // Widened to 64 bits before adding, so a far edge cannot overflow the coordinate type.
  return Box{monitor.position.x, monitor.position.y,
             std::int64_t{monitor.position.x} + monitor.size.width,
             std::int64_t{monitor.position.y} + monitor.size.height};
}

std::int64_t overlap(std::int64_t a_start, std::int64_t a_end, std::int64_t b_start,
                     std::int64_t b_end) {
  // Without the floor at 0, two negative differences would multiply into a positive area.
  return std::max<std::int64_t>(0, std::min(a_end, b_end) - std::max(a_start, b_start));
}

// The monitor sharing the most area with the window.
std::optional<Box> home_monitor(const Box& window, const std::vector<Monitor>& monitors) {
  std::optional<Box> best;
  std::int64_t best_area = 0;
  for (const Monitor& monitor : monitors) {
    const Box box = box_of(monitor);
    const std::int64_t area = overlap(window.left, window.right, box.left, box.right) *
                              overlap(window.top, window.bottom, box.top, box.bottom);
    // Strictly greater: merely touching a monitor does not count, and on equal areas the first in
    // the list wins.
    if (area > best_area) {
      best = box;
      best_area = area;
    }
  }
  return best;
}

// Whether a monitor lies beyond the home monitor's edge (right or left) beside the rows.
bool monitor_beyond(const Box& home, bool right, std::int64_t top, std::int64_t bottom,
                    const std::vector<Monitor>& monitors) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& monitor) {
    const Box box = box_of(monitor);
    const bool beyond = right ? box.left >= home.right : box.right <= home.left;
    return beyond && overlap(top, bottom, box.top, box.bottom) > 0;
  });
}

}  // namespace

std::optional<StrutPartial> edge_strut(PhysicalPosition position, PhysicalSize size,
                                       const std::vector<Monitor>& monitors) {
  const Box window{position.x, position.y, std::int64_t{position.x} + size.width,
                   std::int64_t{position.y} + size.height};
  if (size.width == 0 || size.height == 0) return std::nullopt;
  const std::optional<Box> home = home_monitor(window, monitors);
  if (!home) return std::nullopt;

  const std::int64_t top = std::max(window.top, home->top);
  const std::int64_t bottom = std::min(window.bottom, home->bottom);
  // Compares the two middles, doubled to stay in whole numbers; a tie goes to the right.
  const bool right = window.left + window.right >= home->left + home->right;
  if (monitor_beyond(*home, right, top, bottom, monitors)) return std::nullopt;

  std::int64_t screen_left = home->left;
  std::int64_t screen_right = home->right;
  for (const Monitor& monitor : monitors) {
    screen_left = std::min(screen_left, box_of(monitor).left);
    screen_right = std::max(screen_right, box_of(monitor).right);
  }

  StrutPartial strut{};
  if (right) {
    // With monitors at 0 to 1920 and 1920 to 3840, a window from 3540 to 3840 gives 3840 - 3540 =
    // 300. The clamp leaves out any part beyond the home monitor.
    strut[1] = screen_right - std::clamp(window.left, home->left, home->right);
    strut[6] = top;
    // The end row is inclusive: 1080 rows from 0 end at 1079.
    strut[7] = bottom - 1;
  } else {
    strut[0] = std::clamp(window.right, home->left, home->right) - screen_left;
    strut[4] = top;
    strut[5] = bottom - 1;
  }
  return strut;
}

}  // namespace kelvarn
