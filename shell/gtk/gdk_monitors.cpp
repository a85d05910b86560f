/*
 * Turns GDK's monitor objects into plain Monitor values measured in physical pixels. Each lookup
 * chooses a GdkMonitor and hands it with its index to describe_monitor, the one place where
 * scaling and naming happen. Nothing is kept between calls, so a result is a snapshot of the
 * layout at that moment.
 */
#include "shell/gtk/gdk_monitors.h"

#include <string>

namespace kelvarn::gtk {

namespace {

// Compares pointers, since GDK monitors carry no index. An unlisted monitor gets 0, which only
// affects the fallback name.
int index_of(GdkDisplay* display, GdkMonitor* monitor) {
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (gdk_display_get_monitor(display, i) == monitor) return i;
  }
  return 0;
}

}  // namespace

Monitor describe_monitor(GdkMonitor* monitor, int index) {
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  Monitor out;
  // The model can be null or empty. Indices count from 0, so index 0 without a model reads
  // "Monitor 1".
  out.name = model && *model ? model : "Monitor " + std::to_string(index + 1);
  // At scale 2, a logical origin of 1920,0 becomes 3840,0.
  out.position = PhysicalPosition{area.x * scale, area.y * scale};
  // A negative side would wrap to a huge unsigned number, so it becomes 0.
  out.size = PhysicalSize{static_cast<std::uint32_t>(area.width > 0 ? area.width * scale : 0),
                          static_cast<std::uint32_t>(area.height > 0 ? area.height * scale : 0)};
  out.scale_factor = scale;
  return out;
}

std::vector<Monitor> all_monitors(GdkDisplay* display) {
  std::vector<Monitor> monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i), i));
  }
  return monitors;
}

std::optional<Monitor> primary_monitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // X servers without RandR primary (Xvfb among them) name none: the first one stands in.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor, index_of(display, monitor));
}

std::optional<Monitor> monitor_for_rect(GdkDisplay* display, const GdkRectangle& rect) {
  GdkMonitor* best = nullptr;
  long best_area = 0;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area{};
    GdkRectangle overlap{};
    gdk_monitor_get_geometry(monitor, &area);
    if (!gdk_rectangle_intersect(&rect, &area, &overlap)) continue;
    // Widened before multiplying. Overlaps of 100x300 and 300x300 give 30000 and 90000, so the
    // second monitor wins; on a tie the lower index stays.
    const long size = static_cast<long>(overlap.width) * overlap.height;
    if (size > best_area) {
      best_area = size;
      best = monitor;
    }
  }
  if (!best) return std::nullopt;
  return describe_monitor(best, index_of(display, best));
}

}  // namespace kelvarn::gtk
