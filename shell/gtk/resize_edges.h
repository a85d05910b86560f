#pragma once

// Resizing a frameless window with the pointer: over a thin band along its left, right and
// bottom sides the pointer shows a resize shape, and a press there hands the resize to the
// window manager, as a press on the title bar hands it the move. The web view does not see the
// pointer in that band.

#include <gtk/gtk.h>

#include "platform/glib_ptr.h"
#include "shell/resize_edge.h"

namespace kelvarn::gtk {

class ResizeEdges {
 public:
  // Both are toolkit-owned and outlive this (the window holds the view).
  ResizeEdges(GtkWindow* window, GtkWidget* view);
  ~ResizeEdges();
  ResizeEdges(const ResizeEdges&) = delete;
  ResizeEdges& operator=(const ResizeEdges&) = delete;

 private:
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_leave(GtkWidget*, GdkEventCrossing*, gpointer self);

  ResizeEdge edge_at(double x_root, double y_root) const;
  void show_edge(ResizeEdge edge);

  GtkWindow* window_;
  GtkWidget* view_;
  ResizeEdge shown_ = ResizeEdge::None;
  // The page's own pointer shape, given back when the pointer leaves the band.
  GObjectPtr<GdkCursor> page_cursor_;
  GObjectPtr<GdkCursor> edge_cursor_;
};

}  // namespace kelvarn::gtk
