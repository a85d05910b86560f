/* A tiny GTK program that plays the other side of a drag and drop, driven by real pointer input.
 *
 *   dnd_helper source TARGET FILE [TARGET FILE]...
 *                                   a window that offers each FILE's bytes under its TARGET when
 *                                   dragged (text/uri-list from a file manager; image/png beside a
 *                                   web address, as a web browser offers a picture)
 *   dnd_helper target               a window that accepts file lists and prints each URI dropped
 *
 * Both print "ready" once their window is on the screen, and the source prints "drag-end" when
 * a drag from it has ended.
 */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

#define MAX_OFFERS 4

static gchar* offered_bytes[MAX_OFFERS];
static gsize offered_length[MAX_OFFERS];

static void on_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* selection,
                        guint info, guint time, gpointer data) {
  (void)widget;
  (void)context;
  (void)time;
  (void)data;
  printf("asked %u\n", info);
  fflush(stdout);
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         (const guchar*)offered_bytes[info], (gint)offered_length[info]);
}

static void on_drag_end(GtkWidget* widget, GdkDragContext* context, gpointer data) {
  (void)widget;
  (void)context;
  (void)data;
  printf("drag-end\n");
  fflush(stdout);
}

static void on_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                             GtkSelectionData* selection, guint info, guint time, gpointer data) {
  (void)widget;
  (void)x;
  (void)y;
  (void)info;
  (void)data;
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** uri = uris; uri && *uri; ++uri) printf("uri %s\n", *uri);
  printf("dropped\n");
  fflush(stdout);
  g_strfreev(uris);
  gtk_drag_finish(context, uris != NULL, FALSE, time);
}

static void on_map(GtkWidget* widget, GdkEvent* event, gpointer data) {
  (void)widget;
  (void)event;
  (void)data;
  printf("ready\n");
  fflush(stdout);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const int offers = (argc - 2) / 2;
  const gboolean source =
      argc >= 4 && argc % 2 == 0 && offers <= MAX_OFFERS && strcmp(argv[1], "source") == 0;
  if (!source && !(argc == 2 && strcmp(argv[1], "target") == 0)) {
    fprintf(stderr, "usage: dnd_helper source TARGET FILE [TARGET FILE]... | dnd_helper target\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), source ? "dnd-source" : "dnd-target");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 160);
  gtk_window_move(GTK_WINDOW(window), 100, 100);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new(source ? "drag me" : "drop here"));
  gtk_container_add(GTK_CONTAINER(window), area);
  if (source) {
    GtkTargetEntry entries[MAX_OFFERS];
    for (int i = 0; i < offers; ++i) {
      GError* error = NULL;
      if (!g_file_get_contents(argv[3 + 2 * i], &offered_bytes[i], &offered_length[i], &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 1;
      }
      entries[i] = (GtkTargetEntry){argv[2 + 2 * i], 0, (guint)i};
    }
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, entries, offers, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), NULL);
    g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), NULL);
  } else {
    gtk_drag_dest_set(area, GTK_DEST_DEFAULT_ALL, NULL, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(area);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(on_data_received), NULL);
  }
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
