#pragma once

// A top-level GTK window holding one web view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/config.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/resize_edges.h"
#include "shell/lifecycle_limits.h"
#include "shell/restart_cap.h"
#include "shell/window_base.h"

namespace kelvarn::gtk {

class GtkShellWindow final : public WindowBase {
 public:
  // Builds and realizes the window around web_view (a new, floating widget) without showing
  // it, so that a position set now applies before the first show. on_destroyed runs once, when
  // the toolkit has destroyed the window.
  GtkShellWindow(const WindowConfig& config, WebKitWebView* web_view, GdkPixbuf* icon,
                 std::function<void()> on_destroyed);
  ~GtkShellWindow() override;
  GtkShellWindow(const GtkShellWindow&) = delete;
  GtkShellWindow& operator=(const GtkShellWindow&) = delete;

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }
  // The last button press the web view received (null before the first), as the page saw it.
  const GdkEvent* last_press() const { return last_press_.get(); }
  void show();
  // Keeps the window above others (the window manager's "always on top").
  void set_keep_above(bool above);

  Result<PhysicalPosition> outer_position() const override;
  Result<PhysicalPosition> inner_position() const override;
  Result<PhysicalSize> outer_size() const override;
  Result<PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Result<std::optional<Monitor>> current_monitor() const override;
  Result<std::optional<Monitor>> primary_monitor() const override;
  Result<std::vector<Monitor>> available_monitors() const override;
  Result<void> set_position(LogicalPosition position) override;
  Result<void> set_size(LogicalSize size) override;
  Result<void> set_resizable(bool resizable) override;
  Result<void> minimize() override;
  Result<void> close() override;
  Result<void> start_dragging() override;
  Result<void> bring_to_front(const std::string& activation_token) override;
  void send_page_event(std::string_view name, const std::string& detail_json) override;

  std::string title() const override;
  Result<bool> flag(WindowFlag flag) const override;

 private:
  struct EventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
  };

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEvent* event, gpointer self);
  static void on_web_view_close(WebKitWebView*, gpointer self);
  static void on_web_process_gone(WebKitWebView* web_view, WebKitWebProcessTerminationReason,
                                  gpointer self);

  void apply_config(const WindowConfig& config, GdkPixbuf* icon);
  Result<GdkWindow*> realized() const;
  Result<GdkRectangle> frame_rect() const;

  bool is_open_impl() const override { return window_ != nullptr; }
  void finish_page_impl(std::function<void()> done) override;
  void destroy_impl() override;

  bool focus_on_show_ = true;
  bool maximizable_ = true;
  bool minimizable_ = true;
  bool closable_ = true;
  GtkWindow* window_ = nullptr;  // toolkit-owned; null once destroyed
  WebKitWebView* web_view_ = nullptr;
  std::unique_ptr<GdkEvent, EventFree> last_press_;
  // Only a frameless window: a decorated one has the window manager's frame to resize it by.
  std::unique_ptr<ResizeEdges> resize_edges_;
  // The page's close hook, let go of once the window goes.
  GObjectPtr<GCancellable> page_wait_{g_cancellable_new()};
  RestartCap page_restarts_{kMaxPageRestarts};
  GdkRectangle last_geometry_{0, 0, 0, 0};
};

}  // namespace kelvarn::gtk
