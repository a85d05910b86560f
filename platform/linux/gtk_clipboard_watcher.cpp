#include "platform/linux/gtk_clipboard_watcher.h"

#include <gtk/gtk.h>

#include <utility>

namespace kelvarn {

struct GtkClipboardWatcher::Connection {
  static void on_owner_change(GtkClipboard*, GdkEvent* event, gpointer self) {
    auto* watcher = static_cast<GtkClipboardWatcher*>(self);
    const GdkEventOwnerChange& change = event->owner_change;
    // A program that ends or closes its window leaves the clipboard empty: nothing new to take.
    if (change.reason != GDK_OWNER_CHANGE_NEW_OWNER || change.owner == nullptr) return;
    // Our own copies (a path from a notification, the scratchpad's text) are not news.
    if (gdk_window_get_window_type(change.owner) != GDK_WINDOW_FOREIGN) return;
    if (!watcher->on_change_) return;
    try {
      watcher->on_change_();
    } catch (...) {
      // Nothing may unwind into GTK.
    }
  }
};

GtkClipboardWatcher::~GtkClipboardWatcher() {
  stop();
}

Result<void> GtkClipboardWatcher::start(std::function<void()> on_change) {
  stop();
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return make_error("There is no clipboard without a display");
  if (!gdk_display_supports_selection_notification(display)) {
    return make_error("This display does not tell when the clipboard changes");
  }
  clipboard_ = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  // The server is asked for the news when the clipboard object is first made; sent now, a copy
  // made right after this returns is not missed.
  gdk_display_flush(display);
  on_change_ = std::move(on_change);
  handler_ =
      g_signal_connect(clipboard_, "owner-change", G_CALLBACK(Connection::on_owner_change), this);
  return success();
}

void GtkClipboardWatcher::stop() {
  if (handler_ != 0) g_signal_handler_disconnect(clipboard_, std::exchange(handler_, 0UL));
  clipboard_ = nullptr;
  on_change_ = nullptr;
}

}  // namespace kelvarn
