#include "shell/gtk/page_close_wait.h"

#include <memory>

#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

namespace {

// Keys handed to the engine reach the page one at a time, each once the page has handled the one
// before, while a click has a queue of its own: a click on the close button (or the window
// manager's close) can overtake the last keys typed. So the hook is told of one more key, sent
// behind them through the same path; once the page sees it, every key typed before has arrived.
constexpr guint kFenceKeyval = GDK_KEY_F35;
constexpr const char* kFenceKey = "F35";

constexpr const char* kCloseHook = R"js(
const internals = window.__KELVARN_INTERNALS__;
if (internals && typeof internals.onCloseRequested === 'function') {
  await internals.onCloseRequested({ keysFence: fence });
}
return null;
)js";

// Through the web view's own key handling (its input method first, as for a typed key), not the
// window's: no shortcut of the window can take it.
void send_fence_key(WebKitWebView* web_view) {
  GtkWidget* widget = GTK_WIDGET(web_view);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return;
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = gtk_get_current_event_time();
  event->key.keyval = kFenceKeyval;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  if (GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr) {
    gdk_event_set_device(event, keyboard);
  }
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
  // A failing or missing hook must not keep the window open: the outcome is not looked at.
  GError* error = nullptr;
  const GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &error));
  const GErrorPtr owned_error(error);
  if (*done) (*done)();
}

}  // namespace

void wait_for_page_close(WebKitWebView* web_view, GCancellable* cancellable,
                         std::function<void()> done) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "fence", "s", kFenceKey);
  // The hook is under way (listening for the key) before the key is sent.
  webkit_web_view_call_async_javascript_function(
      web_view, kCloseHook, -1, g_variant_dict_end(&arguments), nullptr, nullptr, cancellable,
      on_script_done, new std::function<void()>(std::move(done)));
  send_fence_key(web_view);
}

}  // namespace kelvarn::gtk
