#include "shell/gtk/gtk_shell_window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/activation_time.h"
#include "shell/gtk/gdk_monitors.h"
#include "shell/gtk/page_close_wait.h"
#include "shell/json_text.h"
#include "shell/lifecycle_limits.h"

namespace kelvarn::gtk {

namespace {

// The largest window side X11 can express; stands for "no upper bound".
constexpr int kUnboundedSide = 32767;

// Rounds to the nearest integer, halves away from zero: 100.5 gives 101 and -0.5 gives -1. The
// argument must be finite and fit an int, so the setters check their input first.
int to_pixels(double logical) {
  return static_cast<int>(std::lround(logical));
}

Error closed_error() {
  return make_error("The window has been closed");
}

}  // namespace

GtkShellWindow::GtkShellWindow(const WindowConfig& config, WebKitWebView* web_view, GdkPixbuf* icon,
                               std::function<void()> on_destroyed)
    : WindowBase(config.label, make_delayed_call(), std::move(on_destroyed)),
      focus_on_show_(config.focus),
      maximizable_(config.maximizable),
      minimizable_(config.minimizable),
      closable_(config.closable),
      window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      web_view_(web_view) {
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  gtk_widget_show(GTK_WIDGET(web_view_));
  apply_config(config, icon);

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
  g_signal_connect(web_view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(web_view_, "close", G_CALLBACK(on_web_view_close), this);
  g_signal_connect(web_view_, "web-process-terminated", G_CALLBACK(on_web_process_gone), this);
  if (!config.decorations) {
    resize_edges_ = std::make_unique<ResizeEdges>(window_, GTK_WIDGET(web_view_));
  }

  gtk_widget_realize(GTK_WIDGET(window_));
}

GtkShellWindow::~GtkShellWindow() {
  g_cancellable_cancel(page_wait_.get());
  if (!window_) return;
  resize_edges_.reset();
  g_signal_handlers_disconnect_by_data(web_view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
}

// Has no result to report an error with, so a closed window is ignored silently.
void GtkShellWindow::set_keep_above(bool above) {
  if (window_) gtk_window_set_keep_above(window_, above);
}

void GtkShellWindow::apply_config(const WindowConfig& config, GdkPixbuf* icon) {
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, to_pixels(config.width), to_pixels(config.height));
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_accept_focus(window_, config.focusable);
  gtk_window_set_focus_on_map(window_, config.focus);
  gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar);
  gtk_window_set_keep_above(window_, config.always_on_top);
  gtk_window_set_keep_below(window_, config.always_on_bottom);
  if (icon) gtk_window_set_icon(window_, icon);

  GdkGeometry hints{};
  int mask = 0;
  if (config.min_width || config.min_height) {
    // With only min_width = 400 the hints are 400 and -1; the -1 leaves that side to the size the
    // window itself requests.
    hints.min_width = config.min_width ? to_pixels(*config.min_width) : -1;
    hints.min_height = config.min_height ? to_pixels(*config.min_height) : -1;
    mask |= GDK_HINT_MIN_SIZE;
  }
  // One mask bit covers both sides, so a single limit needs a value for the other: max_width = 800
  // alone gives 800 by 32767.
  if (config.max_width || config.max_height) {
    hints.max_width = config.max_width ? to_pixels(*config.max_width) : kUnboundedSide;
    hints.max_height = config.max_height ? to_pixels(*config.max_height) : kUnboundedSide;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask != 0) {
    gtk_window_set_geometry_hints(window_, nullptr, &hints, static_cast<GdkWindowHints>(mask));
  }

  // A position needs both coordinates. With x alone it is ignored, and center decides; with both,
  // center is ignored.
  if (config.x && config.y) {
    gtk_window_move(window_, to_pixels(*config.x), to_pixels(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }
  // The window is not mapped yet; GTK remembers these two requests and applies them when it is
  // shown.
  if (config.maximized) gtk_window_maximize(window_);
  if (config.fullscreen) gtk_window_fullscreen(window_);
}

void GtkShellWindow::show() {
  if (!window_) return;
  gtk_widget_show(GTK_WIDGET(window_));
  // Presenting also raises the window and asks for the focus, which a window configured without
  // focus must not do.
  if (focus_on_show_) gtk_window_present(window_);
}

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShellWindow*>(self)->request_close();
  // Returning TRUE stops GTK's default handler, which would destroy the window at once.
  return TRUE;  // the window goes once the page has had its chance to finish
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->resize_edges_.reset();
  window->window_ = nullptr;
  window->web_view_ = nullptr;
  window->last_press_.reset();
  g_cancellable_cancel(window->page_wait_.get());
  window->destroyed();
}

// Splits one GTK event into Moved and Resized by comparing it with the last geometry. Going from
// 100,50 800x600 to 120,50 800x600 emits only Moved, and an unchanged rectangle emits nothing.
gboolean GtkShellWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  const GdkRectangle now{event->x, event->y, event->width, event->height};
  // Stored before emitting, so a configure event arriving while a listener runs is compared with
  // the newest geometry.
  const GdkRectangle before = std::exchange(window->last_geometry_, now);
  if (now.x != before.x || now.y != before.y) window->emit(WindowEventKind::Moved);
  if (now.width != before.width || now.height != before.height) {
    window->emit(WindowEventKind::Resized);
  }
  // FALSE lets GTK go on with its own handling of the event, which it needs to lay out the
  // window's content.
  return FALSE;
}

gboolean GtkShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShellWindow*>(self)->emit(WindowEventKind::Focused);
  return FALSE;
}

gboolean GtkShellWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShellWindow*>(self)->emit(WindowEventKind::Unfocused);
  return FALSE;
}

// GTK owns the event only for the length of the handler, hence the copy. Each press replaces the
// one before.
gboolean GtkShellWindow::on_button_press(GtkWidget*, GdkEvent* event, gpointer self) {
  // Kept for start_dragging; the page still receives the press.
  static_cast<GtkShellWindow*>(self)->last_press_.reset(gdk_event_copy(event));
  return FALSE;
}

// Unlike close(), this returns only when the window is destroyed. The nested main loop sleeps
// until there is work and ends when on_destroy clears window_. Other callbacks run inside it, and
// this object must stay alive until then.
void GtkShellWindow::on_web_view_close(WebKitWebView*, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->request_close();
  // Whoever asked (a WebDriver session ending) looks for the page again as soon as this
  // returns; finish the close here so it never finds a page that is half gone. The page's
  // close hook is bounded, so this ends.
  while (window->window_) g_main_context_iteration(nullptr, TRUE);
}

void GtkShellWindow::on_web_process_gone(WebKitWebView* web_view, WebKitWebProcessTerminationReason,
                                         gpointer self) {
  // The page's state lives in the store: a fresh load brings the window back. A page that keeps
  // failing is left blank rather than restarted forever.
  auto* window = static_cast<GtkShellWindow*>(self);
  if (window->closing() || !window->page_restarts_.take()) return;
  webkit_web_view_reload(web_view);
}

// Raises a DOM event on the page's window object. Only the name is quoted here; detail_json goes
// into the script as it is and must be a complete JSON value. The name x with {"a":1} gives new
// CustomEvent("x", {detail: {"a":1}}).
void GtkShellWindow::send_page_event(std::string_view name, const std::string& detail_json) {
  if (web_view_ == nullptr) return;
  // The name is one of the program's own; the detail is JSON the host wrote.
  const std::string script = "window.dispatchEvent(new CustomEvent(" + json_quote(name) +
                             ", {detail: " + detail_json + "}));";
  // Runs asynchronously and, without a callback, reports neither a result nor a script error.
  webkit_web_view_evaluate_javascript(web_view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkShellWindow::finish_page_impl(std::function<void()> done) {
  wait_for_page_close(web_view_, page_wait_.get(), std::move(done));
}

void GtkShellWindow::destroy_impl() {
  gtk_widget_destroy(GTK_WIDGET(window_));
}

// The GdkWindow belongs to GTK and must not be freed or kept past the widget. The two errors tell
// a closed window from one without a GdkWindow.
Result<GdkWindow*> GtkShellWindow::realized() const {
  if (!window_) return closed_error();
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!window) return make_error("The window has not been created yet");
  return window;
}

// The whole window, frame included, in logical pixels. Before the first show the window
// manager knows nothing yet, so the position asked for is the answer.
Result<GdkRectangle> GtkShellWindow::frame_rect() const {
  const Result<GdkWindow*> window = realized();
  if (!window) return make_error(window.error());
  GdkRectangle rect{};
  // Once mapped, GDK can ask for the frame the window manager added; before that GTK's own
  // position and size are used, without a frame.
  if (gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    gdk_window_get_frame_extents(*window, &rect);
  } else {
    gtk_window_get_position(window_, &rect.x, &rect.y);
    gtk_window_get_size(window_, &rect.width, &rect.height);
  }
  return rect;
}

Result<double> GtkShellWindow::scale_factor() const {
  if (!window_) return closed_error();
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

// The frame's corner, so a logical 100,40 at scale 2 is reported as 200,80.
Result<PhysicalPosition> GtkShellWindow::outer_position() const {
  const Result<GdkRectangle> rect = frame_rect();
  if (!rect) return make_error(rect.error());
  // frame_rect() succeeded, so window_ is not null here.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return PhysicalPosition{rect->x * scale, rect->y * scale};
}

// The corner of the content, inside a frame drawn by the window manager: under a 30 pixel title
// bar, a frame at y 100 gives 130, or 260 at scale 2. Before mapping no frame is known and the
// outer position is the answer.
Result<PhysicalPosition> GtkShellWindow::inner_position() const {
  const Result<GdkWindow*> window = realized();
  if (!window) return make_error(window.error());
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) return outer_position();
  int x = 0;
  int y = 0;
  gdk_window_get_origin(*window, &x, &y);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return PhysicalPosition{x * scale, y * scale};
}

Result<PhysicalSize> GtkShellWindow::outer_size() const {
  const Result<GdkRectangle> rect = frame_rect();
  if (!rect) return make_error(rect.error());
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  // A negative side would wrap when cast to unsigned, so it is raised to 0 first.
  return PhysicalSize{static_cast<std::uint32_t>(std::max(0, rect->width * scale)),
                      static_cast<std::uint32_t>(std::max(0, rect->height * scale))};
}

// Asks GTK for the size without the window manager's frame, so it may be smaller than outer_size()
// once the window is mapped.
Result<PhysicalSize> GtkShellWindow::inner_size() const {
  if (!window_) return closed_error();
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return PhysicalSize{static_cast<std::uint32_t>(std::max(0, width * scale)),
                      static_cast<std::uint32_t>(std::max(0, height * scale))};
}

// An error means the window has no usable rectangle; a successful nullopt means that it overlaps
// no monitor. frame_rect() and monitor_for_rect both use logical pixels, so the rectangle is
// passed unscaled.
Result<std::optional<Monitor>> GtkShellWindow::current_monitor() const {
  const Result<GdkRectangle> rect = frame_rect();
  if (!rect) return make_error(rect.error());
  return monitor_for_rect(gtk_widget_get_display(GTK_WIDGET(window_)), *rect);
}

Result<std::optional<Monitor>> GtkShellWindow::primary_monitor() const {
  if (!window_) return closed_error();
  // Needs the qualifier: inside the class the plain name finds this method, not the free function.
  return gtk::primary_monitor(gtk_widget_get_display(GTK_WIDGET(window_)));
}

Result<std::vector<Monitor>> GtkShellWindow::available_monitors() const {
  if (!window_) return closed_error();
  return all_monitors(gtk_widget_get_display(GTK_WIDGET(window_)));
}

Result<void> GtkShellWindow::set_position(LogicalPosition position) {
  if (!window_) return closed_error();
  // Infinity and NaN have no integer to round to, so they are refused before to_pixels.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    return make_error("A window position must be a finite number");
  }
  gtk_window_move(window_, to_pixels(position.x), to_pixels(position.y));
  return success();
}

Result<void> GtkShellWindow::set_size(LogicalSize size) {
  if (!window_) return closed_error();
  // Written as a negated "all in range" so that NaN, for which every comparison is false, is
  // refused too. The check comes before rounding: 0.6 is refused although it would round to 1.
  if (!(size.width >= 1 && size.height >= 1 && size.width <= kUnboundedSide &&
        size.height <= kUnboundedSide)) {
    return make_error("A window size must lie between 1 and 32767");
  }
  gtk_window_resize(window_, to_pixels(size.width), to_pixels(size.height));
  return success();
}

Result<void> GtkShellWindow::set_resizable(bool resizable) {
  if (!window_) return closed_error();
  gtk_window_set_resizable(window_, resizable);
  return success();
}

Result<void> GtkShellWindow::minimize() {
  if (!window_) return closed_error();
  gtk_window_iconify(window_);
  return success();
}

// Success means the close was requested, not that the window is gone. A second call during the
// wait succeeds and changes nothing.
Result<void> GtkShellWindow::close() {
  if (!window_) return closed_error();
  request_close();
  return success();
}

// Hands the move to the window manager, which needs the button, screen position and time of the
// press that began it. The press is not used up: it stays until the next one or until the window
// is destroyed.
Result<void> GtkShellWindow::start_dragging() {
  if (!window_) return closed_error();
  if (!last_press_) return make_error("No mouse button has been pressed on the window");
  guint button = 0;
  double x_root = 0;
  double y_root = 0;
  gdk_event_get_button(last_press_.get(), &button);
  gdk_event_get_root_coords(last_press_.get(), &x_root, &y_root);
  gtk_window_begin_move_drag(window_, static_cast<gint>(button), to_pixels(x_root),
                             to_pixels(y_root), gdk_event_get_time(last_press_.get()));
  return success();
}

Result<void> GtkShellWindow::bring_to_front(const std::string& activation_token) {
  if (!window_) return closed_error();
  gtk_window_deiconify(window_);
  // A window manager that prevents focus stealing compares this time with the user's last action
  // elsewhere: the time of the start that asked, else the X server's time now (it asked just now).
  std::uint32_t time = activation_time(activation_token).value_or(GDK_CURRENT_TIME);
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  // Only an X11 window can be asked for a server time; on another backend GDK_CURRENT_TIME is
  // passed on as it is.
  if (time == GDK_CURRENT_TIME && gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    time = gdk_x11_get_server_time(gdk_window);
  }
  gtk_window_present_with_time(window_, time);
  // Ends the launch feedback the desktop shows for the start that asked.
  if (!activation_token.empty()) gdk_notify_startup_complete_with_id(activation_token.c_str());
  return success();
}

std::string GtkShellWindow::title() const {
  // GTK returns null for a window without a title, and a std::string must not be built from null.
  const char* title = window_ ? gtk_window_get_title(window_) : nullptr;
  return title ? title : "";
}

// The answers come from three places: the state GDK last received for the window, GTK's own
// properties, and values stored from the configuration.
Result<bool> GtkShellWindow::flag(WindowFlag flag) const {
  if (!window_) return closed_error();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  const GdkWindowState state =
      gdk_window ? gdk_window_get_state(gdk_window) : static_cast<GdkWindowState>(0);
  switch (flag) {
    case WindowFlag::Fullscreen:
      return (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    case WindowFlag::Minimized:
      return (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    case WindowFlag::Maximized:
      return (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    case WindowFlag::Focused:
      return gtk_window_is_active(window_) != FALSE;
    case WindowFlag::Decorated:
      return gtk_window_get_decorated(window_) != FALSE;
    case WindowFlag::Resizable:
      return gtk_window_get_resizable(window_) != FALSE;
    // This and the next two repeat the configuration; GTK is not asked.
    case WindowFlag::Maximizable:
      return maximizable_;
    case WindowFlag::Minimizable:
      return minimizable_;
    case WindowFlag::Closable:
      return closable_;
    case WindowFlag::Visible:
      return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
    case WindowFlag::Enabled:
      return gtk_widget_get_sensitive(GTK_WIDGET(window_)) != FALSE;
    // Tells what is in force rather than what was asked for, so it can lag behind set_keep_above.
    case WindowFlag::AlwaysOnTop:
      return (state & GDK_WINDOW_STATE_ABOVE) != 0;
  }
  // Reached only by a value that matches none of the cases, such as a number cast to WindowFlag.
  return make_error("Unknown window property");
}

}  // namespace kelvarn::gtk
