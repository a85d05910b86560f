/*
 * Turns WebKit's asynchronous filter compilation into a blocking call. The rules are saved to a
 * store in a temporary folder while a nested main loop runs, and the callback records the outcome
 * and ends that loop. The folder is then deleted on success and failure alike, and the compiled
 * filter is handed to the caller.
 */
#include "shell/gtk/content_filter.h"

#include <filesystem>
#include <string>

#include "shell/local_origin.h"

namespace kelvarn::gtk {

namespace {

// Lives on the stack of the waiting function. The callback may write to it because that function
// does not return until the loop has quit.
struct Compilation {
  MainLoopPtr loop{g_main_loop_new(nullptr, FALSE)};
  WebKitUserContentFilter* filter = nullptr;
  std::string error;
};

void on_saved(GObject* store, GAsyncResult* result, gpointer data) {
  auto* compilation = static_cast<Compilation*>(data);
  GError* raw_error = nullptr;
  compilation->filter = webkit_user_content_filter_store_save_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &raw_error);
  const GErrorPtr error(raw_error);
  if (error) compilation->error = error->message;
  // Comes last, once the filter or the error text is in place for the waiting function to read.
  g_main_loop_quit(compilation->loop.get());
}

}  // namespace

Result<FilterPtr> compile_local_only_filter() {
  GCharPtr folder(g_dir_make_tmp("kelvarn-filter-XXXXXX", nullptr));
  if (!folder) return make_error("cannot create a folder for the content filter");

  const std::string rules = local_only_content_rules();
  BytesPtr source(g_bytes_new(rules.data(), rules.size()));
  GObjectPtr<WebKitUserContentFilterStore> store(
      webkit_user_content_filter_store_new(folder.get()));

  // WebKit finishes on the default main context, which runs here for the first time: whatever
  // else is waiting on it (a WebDriver session starting, with --automation) runs as well.
  Compilation compilation;
  webkit_user_content_filter_store_save(store.get(), "local-only", source.get(), nullptr, on_saved,
                                        &compilation);
  g_main_loop_run(compilation.loop.get());

  // The store is let go before the folder it works in is removed. A failed removal is ignored, as
  // it does not affect the filter.
  store.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder.get(), ignored);

  if (!compilation.filter) {
    return make_error("the content filter did not compile: " + compilation.error);
  }
  return FilterPtr(compilation.filter);
}

}  // namespace kelvarn::gtk
