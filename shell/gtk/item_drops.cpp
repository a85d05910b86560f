#include "shell/gtk/item_drops.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/glib_ptr.h"
#include "platform/linux/clipboard_item_target.h"
#include "platform/linux/offered_types.h"
#include "shell/delayed_call.h"
#include "shell/gtk/gtk_shell_window.h"

namespace kelvarn::gtk {
namespace {

// Used both when no offered target fits and when the source delivers no data for the one chosen.
constexpr const char* kNothingToTake = "Only files, images and text can be dropped";

struct DropTarget {
  ItemDropHandlers handlers;
  GtkWidget* web_view = nullptr;
  // The drop whose data was asked for, until it arrives; its targets best first, and which of
  // them was asked for.
  GdkDragContext* asked = nullptr;
  DropPosition asked_at;
  std::vector<ClipboardItemTarget> asked_targets;
  std::size_t asked_index = 0;
  // Asks for the next target once the answer before has been let go: asked from within its
  // handler, the toolkit would make and keep a window for each request still open.
  std::unique_ptr<DelayedCall> ask_next = make_delayed_call();
};

// The engine's own drags (text or elements moved inside the page) start on the web view.
bool from_page(const DropTarget& target, GdkDragContext* context) {
  // For a drag from another program GTK returns null here, which never equals the view, as
  // take_item_drops turns away a null one.
  return gtk_drag_get_source_widget(context) == target.web_view;
}

std::vector<ClipboardItemTarget> takeable(GdkDragContext* context) {
  OfferedTypes offered;
  for (GList* item = gdk_drag_context_list_targets(context); item != nullptr; item = item->next) {
    GCharPtr name(gdk_atom_name(GDK_POINTER_TO_ATOM(item->data)));
    if (name) offered.add(name.get());
  }
  return pick_drop_targets(offered.names(), pixbuf_readable_types());
}

void ask_for(GtkWidget* widget, GdkDragContext* context, const ClipboardItemTarget& wanted,
             guint time) {
  const GdkAtom atom = gdk_atom_intern(wanted.name.c_str(), FALSE);
  // The toolkit hands over only data of the targets in the view's list, which the engine keeps
  // to its own page targets (images are not among them).
  GtkTargetList* accepted = gtk_drag_dest_get_target_list(widget);
  if (accepted != nullptr && !gtk_target_list_find(accepted, atom, nullptr)) {
    gtk_target_list_add(accepted, atom, 0, 0);
  }
  gtk_drag_get_data(widget, context, atom, time);
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  if (from_page(target, context)) return FALSE;
  g_signal_stop_emission_by_name(widget, "drag-motion");
  const bool can_take = !takeable(context).empty();
  gdk_drag_status(context, can_take ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
  target.handlers.over(can_take ? std::optional(DropPosition{double(x), double(y)}) : std::nullopt);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  if (from_page(target, context)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK emits drag-leave before drag-drop too, so the handlers see the drag leave before they are
  // given the item.
  target.handlers.over(std::nullopt);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  if (from_page(target, context)) return FALSE;
  g_signal_stop_emission_by_name(widget, "drag-drop");
  const DropPosition at{double(x), double(y)};
  std::vector<ClipboardItemTarget> wanted = takeable(context);
  if (wanted.empty()) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    target.handlers.dropped(at, make_error(kNothingToTake));
    return TRUE;
  }
  target.ask_next->cancel();
  target.asked = context;
  target.asked_at = at;
  target.asked_targets = std::move(wanted);
  target.asked_index = 0;
  ask_for(widget, context, target.asked_targets.front(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
             guint, guint time, gpointer data) {
  auto& target = *static_cast<DropTarget*>(data);
  if (from_page(target, context) || context != target.asked) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
  const std::span<const std::uint8_t> bytes(
      length > 0 ? gtk_selection_data_get_data(selection) : nullptr,
      length > 0 ? static_cast<std::size_t>(length) : 0);
  const ClipboardItemTarget& answered = target.asked_targets[target.asked_index];
  Result<ClipboardItem> item = make_error(kNothingToTake);
  if (length >= 0) item = decode_clipboard_item(answered, bytes);
  if (!item.ok() && may_try_next(answered, bytes) &&
      target.asked_index + 1 < target.asked_targets.size()) {
    ++target.asked_index;
    // Held until the request is made: the drag may end meanwhile.
    std::shared_ptr<GdkDragContext> held(GDK_DRAG_CONTEXT(g_object_ref(context)), g_object_unref);
    target.ask_next->start(std::chrono::milliseconds(0), [&target, widget, held, time] {
      ask_for(widget, held.get(), target.asked_targets[target.asked_index], time);
    });
    return;
  }
  target.asked = nullptr;
  gtk_drag_finish(context, item.ok(), FALSE, time);
  target.handlers.dropped(target.asked_at, std::move(item));
}

void free_target(gpointer data, GClosure*) {
  delete static_cast<DropTarget*>(data);
}

// The file being dragged out of a window, by window.
struct FileDrag {
  std::string uri;
};

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint,
                      gpointer data) {
  const auto& drag = *static_cast<FileDrag*>(data);
  // The array must end in null. The selection takes its own copy of the text, so the cast leads to
  // no write.
  gchar* uris[] = {const_cast<gchar*>(drag.uri.c_str()), nullptr};
  gtk_selection_data_set_uris(selection, uris);
}

void free_drag(gpointer data) {
  delete static_cast<FileDrag*>(data);
}

constexpr const char* kFileDragKey = "kelvarn-file-drag";

}  // namespace

void take_item_drops(Window& window, ItemDropHandlers handlers) {
  auto* shell_window = dynamic_cast<GtkShellWindow*>(&window);
  if (!shell_window || !shell_window->web_view()) return;
  GtkWidget* web_view = GTK_WIDGET(shell_window->web_view());
  // One owner for the four handlers: freed with the first one's closure, when the view goes.
  auto* target = new DropTarget;
  target->handlers = std::move(handlers);
  target->web_view = web_view;
  g_signal_connect_data(web_view, "drag-motion", G_CALLBACK(on_motion), target, free_target,
                        GConnectFlags{});
  g_signal_connect(web_view, "drag-leave", G_CALLBACK(on_leave), target);
  g_signal_connect(web_view, "drag-drop", G_CALLBACK(on_drop), target);
  g_signal_connect(web_view, "drag-data-received", G_CALLBACK(on_data), target);
}

Result<void> drag_file_out(Window& window, const std::string& path) {
  auto* shell_window = dynamic_cast<GtkShellWindow*>(&window);
  if (!shell_window || !shell_window->gtk_window()) return make_error("There is no window");
  const GdkEvent* press = shell_window->last_press();
  if (press == nullptr) return make_error("No mouse button has been pressed on the window");
  GError* error = nullptr;
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &error));
  GErrorPtr owned_error(error);
  if (!uri) return make_error(owned_error ? owned_error->message : "The path is not a file");
  // The window, not the web view, is the source: a drop back onto the page is then one from
  // outside the page, and is taken as a drop.
  GtkWidget* source = GTK_WIDGET(shell_window->gtk_window());
  // One drag at a time: the previous one's file is let go with its handler.
  g_signal_handlers_disconnect_matched(source, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(on_drag_data_get), nullptr);
  auto* drag = new FileDrag{uri.get()};
  // Storing under the same key frees the previous FileDrag, so its handler has to be disconnected
  // first. The window owns the new one until the next drag or its own end.
  g_object_set_data_full(G_OBJECT(source), kFileDragKey, drag, free_drag);
  g_signal_connect(source, "drag-data-get", G_CALLBACK(on_drag_data_get), drag);
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  guint button = 0;
  gdk_event_get_button(press, &button);
  // The coordinates -1, -1 let GTK take the starting point from the press event.
  GdkDragContext* context =
      gtk_drag_begin_with_coordinates(source, targets, GDK_ACTION_COPY, static_cast<gint>(button),
                                      const_cast<GdkEvent*>(press), -1, -1);
  // The drag holds its own reference to the list, so ours is dropped whether or not it started.
  gtk_target_list_unref(targets);
  if (context == nullptr) return make_error("The drag could not start");
  gtk_drag_set_icon_name(context, "text-x-generic", 0, 0);
  return success();
}

}  // namespace kelvarn::gtk
