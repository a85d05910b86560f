// A bare WebKitGTK window of the program's size showing a small static page: the yardstick
// against which the program's start-up time and idle memory are measured. With --text-field the
// page is one focused text area filling the window, the yardstick for typing (bench/input).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Baseline</title></head>"
    "<body><div id=\"root\"></div>"
    "<script>document.getElementById('root').textContent = 'ready';</script>"
    "</body></html>";

constexpr const char* kTextFieldPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Baseline</title></head>"
    "<body style=\"margin:0\"><textarea autofocus style=\"box-sizing:border-box;width:100vw;"
    "height:100vh\"></textarea></body></html>";

constexpr int kWidth = 280;
constexpr int kHeight = 900;

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  const bool text_field = argc > 1 && std::strcmp(argv[1], "--text-field") == 0;

  // Both widgets are owned by GTK: the window by the toolkit, the view by the window.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Baseline");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), text_field ? kTextFieldPage : kPage, nullptr);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
