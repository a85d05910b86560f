#include "shell/gtk/page_close_wait.h"

#include <memory>

#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

namespace {

constexpr const char* kCloseHook = R"js(
const internals = window.__KELVARN_INTERNALS__;
if (internals && typeof internals.onCloseRequested === 'function') {
  await internals.onCloseRequested();
}
return null;
)js";

struct Wait {
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  guint timeout_id = 0;
  bool finished = false;
  std::function<void()> done;
};
using WaitRef = std::shared_ptr<Wait>;

void finish(Wait& wait) {
  if (wait.finished) return;
  wait.finished = true;
  g_cancellable_cancel(wait.cancellable.get());
  if (wait.timeout_id != 0) g_source_remove(wait.timeout_id);
  wait.timeout_id = 0;
  auto done = std::move(wait.done);
  if (done) done();
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<WaitRef> wait(static_cast<WaitRef*>(data));
  // A failing or missing hook must not keep the window open: the outcome is not looked at.
  GError* error = nullptr;
  const GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &error));
  const GErrorPtr owned_error(error);
  finish(**wait);
}

gboolean on_timeout(gpointer data) {
  Wait& wait = **static_cast<WaitRef*>(data);
  wait.timeout_id = 0;  // this source ends by returning
  finish(wait);
  return G_SOURCE_REMOVE;
}

void drop_ref(gpointer data) {
  delete static_cast<WaitRef*>(data);
}

}  // namespace

void wait_for_page_close(WebKitWebView* web_view, std::chrono::milliseconds bound,
                         std::function<void()> done) {
  auto wait = std::make_shared<Wait>();
  wait->done = std::move(done);
  wait->timeout_id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(bound.count()),
                                        on_timeout, new WaitRef(wait), drop_ref);
  webkit_web_view_call_async_javascript_function(web_view, kCloseHook, -1, nullptr, nullptr,
                                                 nullptr, wait->cancellable.get(), on_script_done,
                                                 new WaitRef(wait));
}

}  // namespace kelvarn::gtk
