// Preloaded into a WebKitGTK program (LD_PRELOAD) to time its start-up from outside: before the
// program's first page load it adds a document-end script that posts a message, and prints
//   kelvarn-bench first-script <CLOCK_MONOTONIC nanoseconds>
// on standard error when that message reaches the program. The same probe serves the program
// and the baseline, so neither needs a hook of its own.
#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr const char* kHandler = "kelvarnBenchProbe";
constexpr const char* kScript =
    "window.webkit.messageHandlers.kelvarnBenchProbe.postMessage(document.readyState);";

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  std::fprintf(stderr, "kelvarn-bench first-script %lld\n", nanoseconds);
  std::fflush(stderr);
}

void attach(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  if (manager == nullptr || g_object_get_data(G_OBJECT(manager), kHandler) != nullptr) return;
  g_object_set_data(G_OBJECT(manager), kHandler, GINT_TO_POINTER(1));
  g_signal_connect(manager, "script-message-received::kelvarnBenchProbe", G_CALLBACK(on_message),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, kHandler);
  UserScriptPtr script(webkit_user_script_new(kScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr,
                                              nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

// The real function behind the one interposed here.
template <typename Function>
Function next_definition(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  Function function = nullptr;
  static_assert(sizeof function == sizeof symbol);
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

}  // namespace

extern "C" {

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  using Load = void (*)(WebKitWebView*, const gchar*);
  static const Load real = next_definition<Load>("webkit_web_view_load_uri");
  attach(view);
  real(view, uri);
}

void webkit_web_view_load_request(WebKitWebView* view, WebKitURIRequest* request) {
  using Load = void (*)(WebKitWebView*, WebKitURIRequest*);
  static const Load real = next_definition<Load>("webkit_web_view_load_request");
  attach(view);
  real(view, request);
}

void webkit_web_view_load_html(WebKitWebView* view, const gchar* content, const gchar* base_uri) {
  using Load = void (*)(WebKitWebView*, const gchar*, const gchar*);
  static const Load real = next_definition<Load>("webkit_web_view_load_html");
  attach(view);
  real(view, content, base_uri);
}

}  // extern "C"
