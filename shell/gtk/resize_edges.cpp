#include "shell/gtk/resize_edges.h"

#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

namespace {

GdkWindowEdge window_edge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::Left:
      return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::Right:
      return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::BottomLeft:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::BottomRight:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::Bottom:
    case ResizeEdge::None:
      break;
  }
  return GDK_WINDOW_EDGE_SOUTH;
}

const char* cursor_name(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::Left:
      return "w-resize";
    case ResizeEdge::Right:
      return "e-resize";
    case ResizeEdge::BottomLeft:
      return "sw-resize";
    case ResizeEdge::BottomRight:
      return "se-resize";
    case ResizeEdge::Bottom:
    case ResizeEdge::None:
      break;
  }
  return "s-resize";
}

}  // namespace

ResizeEdges::ResizeEdges(GtkWindow* window, GtkWidget* view) : window_(window), view_(view) {
  gtk_widget_add_events(view_, GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(view_, "leave-notify-event", G_CALLBACK(on_leave), this);
}

ResizeEdges::~ResizeEdges() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

// The band is the window's, whatever child window of the view the event came through.
ResizeEdge ResizeEdges::edge_at(double x_root, double y_root) const {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!window || !gtk_window_get_resizable(window_)) return ResizeEdge::None;
  const GdkWindowState state = gdk_window_get_state(window);
  if ((state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0) {
    return ResizeEdge::None;
  }
  int origin_x = 0;
  int origin_y = 0;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  return resize_edge_at(x_root - origin_x, y_root - origin_y, gdk_window_get_width(window),
                        gdk_window_get_height(window));
}

void ResizeEdges::show_edge(ResizeEdge edge) {
  GdkWindow* view_window = gtk_widget_get_window(view_);
  if (!view_window) return;
  if (edge == shown_) {
    // The page may still answer a move made just before the band with a shape of its own.
    if (edge != ResizeEdge::None && gdk_window_get_cursor(view_window) != edge_cursor_.get()) {
      gdk_window_set_cursor(view_window, edge_cursor_.get());
    }
    return;
  }
  if (shown_ == ResizeEdge::None) page_cursor_ = add_ref(gdk_window_get_cursor(view_window));
  shown_ = edge;
  if (edge == ResizeEdge::None) {
    gdk_window_set_cursor(view_window, page_cursor_.get());
    page_cursor_.reset();
    edge_cursor_.reset();
    return;
  }
  edge_cursor_.reset(
      gdk_cursor_new_from_name(gdk_window_get_display(view_window), cursor_name(edge)));
  gdk_window_set_cursor(view_window, edge_cursor_.get());
}

gboolean ResizeEdges::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* edges = static_cast<ResizeEdges*>(self);
  const ResizeEdge edge = edges->edge_at(event->x_root, event->y_root);
  edges->show_edge(edge);
  // In the band the page does not see the pointer, so it does not set a shape of its own.
  return edge != ResizeEdge::None;
}

gboolean ResizeEdges::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* edges = static_cast<ResizeEdges*>(self);
  const ResizeEdge edge = edges->edge_at(event->x_root, event->y_root);
  if (edge == ResizeEdge::None) return FALSE;
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    gtk_window_begin_resize_drag(edges->window_, window_edge(edge),
                                 static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                 static_cast<gint>(event->y_root), event->time);
  }
  return TRUE;  // neither this press nor the double press after it selects text in the page
}

gboolean ResizeEdges::on_leave(GtkWidget*, GdkEventCrossing*, gpointer self) {
  static_cast<ResizeEdges*>(self)->show_edge(ResizeEdge::None);
  return FALSE;
}

}  // namespace kelvarn::gtk
