/*
 * Keeps a window above others and reserves a screen edge for it through X11 strut properties. The
 * reservation is recomputed from the current geometry whenever the flag is set, the window moves
 * or resizes, or the monitors change, and all of these meet in update_strut(). The object lives as
 * long as the listener registered on its window, and callers hold only a weak handle.
 */
#include "shell/gtk/desktop_window.h"

#include <gtk/gtk.h>

#include <array>
#include <optional>

#include "shell/gtk/gtk_shell_window.h"
#include "shell/screen_edge.h"

namespace kelvarn::gtk {
namespace {

GdkAtom atom(const char* name) {
  return gdk_atom_intern_static_string(name);
}

// Format-32 X properties travel as C longs.
template <std::size_t N>
void set_cardinals(GdkWindow* window, const char* name, const std::array<long, N>& values) {
  // The last argument counts values, not bytes.
  gdk_property_change(window, atom(name), atom("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(values.data()), static_cast<int>(N));
}

class GtkDesktopWindow final : public DesktopWindow {
 public:
  explicit GtkDesktopWindow(GtkShellWindow& window);
  ~GtkDesktopWindow() override;
  GtkDesktopWindow(const GtkDesktopWindow&) = delete;
  GtkDesktopWindow& operator=(const GtkDesktopWindow&) = delete;

  void set_keep_above(bool above) override;
  void set_edge_reserved(bool reserved) override;
  void update_strut();

 private:
  static void on_monitors_changed(GdkScreen*, gpointer self);

  GtkShellWindow& window_;
  GdkScreen* screen_ = nullptr;
  bool edge_reserved_ = false;
  // The strut last written to the window; empty means that no reservation is in place.
  std::optional<StrutPartial> applied_;
};

}  // namespace

// Once this returns, the listener's copy of the pointer is the one that keeps the object alive, so
// the handle expires when the window drops its listeners. A window of another kind gives an empty
// handle.
std::weak_ptr<DesktopWindow> attach_desktop_window(Window& window) {
  auto* shell_window = dynamic_cast<GtkShellWindow*>(&window);
  if (!shell_window) return {};
  auto desktop = std::make_shared<GtkDesktopWindow>(*shell_window);
  std::weak_ptr<DesktopWindow> handle = desktop;
  shell_window->add_event_listener([desktop](const WindowEvent& event) {
    if (event.kind == WindowEventKind::Moved || event.kind == WindowEventKind::Resized) {
      desktop->update_strut();
    }
  });
  return handle;
}

GtkDesktopWindow::GtkDesktopWindow(GtkShellWindow& window)
    : window_(window), screen_(gdk_screen_get_default()) {
  if (!screen_) return;
  g_signal_connect(screen_, "monitors-changed", G_CALLBACK(on_monitors_changed), this);
  g_signal_connect(screen_, "size-changed", G_CALLBACK(on_monitors_changed), this);
}

GtkDesktopWindow::~GtkDesktopWindow() {
  // Removes both handlers at once. The screen can outlive this object and would otherwise call
  // into freed memory.
  if (screen_) g_signal_handlers_disconnect_by_data(screen_, this);
}

void GtkDesktopWindow::on_monitors_changed(GdkScreen*, gpointer self) {
  static_cast<GtkDesktopWindow*>(self)->update_strut();
}

void GtkDesktopWindow::set_keep_above(bool above) {
  window_.set_keep_above(above);
}

void GtkDesktopWindow::set_edge_reserved(bool reserved) {
  // The wish is stored even when the window has no GDK window yet, so a later event can still
  // apply it.
  edge_reserved_ = reserved;
  update_strut();
}

void GtkDesktopWindow::update_strut() {
  GtkWindow* gtk_window = window_.gtk_window();
  GdkWindow* gdk_window = gtk_window ? gtk_widget_get_window(GTK_WIDGET(gtk_window)) : nullptr;
  // Leaves applied_ as it was, so the first update after the window is realized still sees a
  // difference and writes the properties.
  if (!gdk_window) return;
  std::optional<StrutPartial> strut;
  if (edge_reserved_) {
    const auto position = window_.outer_position();
    const auto size = window_.outer_size();
    const auto monitors = window_.available_monitors();
    // If any of the three readings is missing, the strut stays empty and an existing reservation
    // is taken away.
    if (position && size && monitors) strut = edge_strut(*position, *size, *monitors);
  }
  // A drag brings many move events, and this skips the property writes when the result is the
  // same.
  if (strut == applied_) return;
  applied_ = strut;
  if (!strut) {
    gdk_property_delete(gdk_window, atom("_NET_WM_STRUT_PARTIAL"));
    gdk_property_delete(gdk_window, atom("_NET_WM_STRUT"));
    return;
  }
  std::array<long, 12> partial{};
  for (std::size_t i = 0; i < partial.size(); ++i) partial[i] = static_cast<long>((*strut)[i]);
  // Both properties begin with the same four widths, for left, right, top and bottom, so the older
  // one is filled from the start of this array.
  set_cardinals(gdk_window, "_NET_WM_STRUT_PARTIAL", partial);
  // The older form, for window managers that know only that one.
  set_cardinals(gdk_window, "_NET_WM_STRUT",
                std::array<long, 4>{partial[0], partial[1], partial[2], partial[3]});
}

}  // namespace kelvarn::gtk
