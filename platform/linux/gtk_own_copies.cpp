/*
 * Hands each moment one of this program's windows takes the CLIPBOARD selection to copies_, which
 * take() later draws on.
 */
#include "platform/linux/gtk_own_copies.h"

#include <gtk/gtk.h>

namespace kelvarn {

struct GtkOwnCopies::Connection {
  static void on_owner_change(GtkClipboard*, GdkEvent* event, gpointer self) {
    const GdkEventOwnerChange& change = event->owner_change;
    if (change.reason != GDK_OWNER_CHANGE_NEW_OWNER || change.owner == nullptr) return;
    // Only this program's windows are not foreign.
    if (gdk_window_get_window_type(change.owner) == GDK_WINDOW_FOREIGN) return;
    static_cast<GtkOwnCopies*>(self)->copies_.copied(OwnCopies::Clock::now());
  }
};

GtkOwnCopies::GtkOwnCopies() {
  GdkDisplay* display = gdk_display_get_default();
  // Without a display or its selection notification no handler is connected, so nothing is noted
  // and take() answers false.
  if (display == nullptr || !gdk_display_supports_selection_notification(display)) return;
  clipboard_ = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  handler_ =
      g_signal_connect(clipboard_, "owner-change", G_CALLBACK(Connection::on_owner_change), this);
}

GtkOwnCopies::~GtkOwnCopies() {
  // handler_ is still 0 if the constructor returned early; a connected handler holds a plain
  // pointer to this object and must go with it.
  if (handler_ != 0) g_signal_handler_disconnect(clipboard_, handler_);
}

}  // namespace kelvarn
