/*
 * Shows the native file chooser without blocking and reports through a callback. pick() configures
 * the dialog and leaves an OpenDialog with the "response" handler, which collects the paths,
 * destroys the dialog and calls done.
 */
#include "shell/gtk/gtk_file_picker.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_shell_window.h"

namespace kelvarn::gtk {

namespace {

using Done = std::function<void(Result<std::vector<std::string>>)>;

// State of one open dialog. The signal handler's data pointer owns it between pick() and
// on_response.
struct OpenDialog {
  GObjectPtr<GtkFileChooserNative> dialog;  // kept alive until the user answers
  Done done;
};

Result<std::vector<std::string>> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  std::string failure;
  for (GSList* item = files; item; item = item->next) {
    // Takes over each name, and the loop goes on after a failure so that every name is freed;
    // g_slist_free releases only the list's nodes.
    GCharPtr name(static_cast<gchar*>(item->data));
    // A path that is not valid text cannot travel to the page intact: refuse it.
    GCharPtr text(g_filename_to_utf8(name.get(), -1, nullptr, nullptr, nullptr));
    if (!text) {
      failure = "The chosen path cannot be represented as text";
    } else {
      paths.emplace_back(text.get());
    }
  }
  g_slist_free(files);
  if (!failure.empty()) return make_error(failure);
  return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the ownership pick() released; the dialog's reference therefore lasts until done
  // has returned.
  std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
  // No later response may reach the handler with freed data.
  g_signal_handlers_disconnect_by_data(dialog, data);
  // Cancelling is not an error: done receives an empty list.
  Result<std::vector<std::string>> result = std::vector<std::string>{};
  if (response == GTK_RESPONSE_ACCEPT) result = chosen_paths(GTK_FILE_CHOOSER(dialog));
  gtk_native_dialog_destroy(dialog);
  open->done(std::move(result));
}

// A wanted path of /home/u/a.txt that is a file, or does not exist, opens /home/u if that is a
// folder; otherwise the home folder is used.
std::string start_folder(const std::optional<std::string>& wanted) {
  if (wanted && g_file_test(wanted->c_str(), G_FILE_TEST_IS_DIR)) return *wanted;
  if (wanted) {
    GCharPtr parent(g_path_get_dirname(wanted->c_str()));
    if (g_file_test(parent.get(), G_FILE_TEST_IS_DIR)) return parent.get();
  }
  return g_get_home_dir();
}

}  // namespace

void GtkFilePicker::pick(PickRequest request, Done done) {
  // A null or foreign parent gives null, and the dialog opens without a parent.
  auto* parent_window = dynamic_cast<GtkShellWindow*>(request.parent);
  GtkWindow* parent = parent_window ? parent_window->gtk_window() : nullptr;
  const GtkFileChooserAction action =
      request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* fallback_title = request.directory ? "Select a folder" : "Open a file";
  const std::string title = request.title.empty() ? fallback_title : request.title;

  auto open = std::make_unique<OpenDialog>();
  open->dialog.reset(gtk_file_chooser_native_new(
      title.c_str(), parent, action, request.directory ? "_Select" : "_Open", "_Cancel"));
  open->done = std::move(done);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(open->dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  // Without a current folder the chooser opens on "Recent", where nothing can be selected.
  gtk_file_chooser_set_current_folder(chooser, start_folder(request.default_path).c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(open->dialog.get()), TRUE);

  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(open->dialog.get());
  // From here on_response must free the OpenDialog.
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open.release());
  gtk_native_dialog_show(dialog);
}

}  // namespace kelvarn::gtk
