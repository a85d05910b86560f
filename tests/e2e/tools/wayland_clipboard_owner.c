/* A hostile owner of the Wayland clipboard, through the compositor's wlr data-control protocol:
 *   endless  offers image/png and answers with a PNG signature followed by bytes without end
 *   silent   offers image/png and never writes a byte, holding the pipe open
 *   bogus    offers thousands of made-up types, long and short, and nothing usable
 * Prints "ready" once the compositor holds its selection, and serves it until killed. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

static const char* mode;
static struct wl_seat* seat;
static struct zwlr_data_control_manager_v1* manager;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  (void)data;
  (void)version;
  if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
    manager = wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void on_send(void* data, struct zwlr_data_control_source_v1* source, const char* type,
                    int fd) {
  (void)data;
  (void)source;
  (void)type;
  if (strcmp(mode, "silent") == 0) return; /* the descriptor stays open, unwritten */
  if (fork() == 0) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static unsigned char block[65536];
    if (write(fd, signature, sizeof signature) < 0) _exit(0);
    while (write(fd, block, sizeof block) > 0) {
    }
    _exit(0); /* the reader closed its end */
  }
  close(fd);
}

static void on_cancelled(void* data, struct zwlr_data_control_source_v1* source) {
  (void)data;
  (void)source;
  exit(0);
}

static const struct zwlr_data_control_source_v1_listener source_listener = {on_send, on_cancelled};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s endless|silent|bogus\n", argv[0]);
    return 2;
  }
  mode = argv[1];
  signal(SIGPIPE, SIG_IGN);
  signal(SIGCHLD, SIG_IGN);
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!seat || !manager) {
    fprintf(stderr, "no data control\n");
    return 1;
  }
  struct zwlr_data_control_source_v1* source =
      zwlr_data_control_manager_v1_create_data_source(manager);
  zwlr_data_control_source_v1_add_listener(source, &source_listener, NULL);
  if (strcmp(mode, "bogus") == 0) {
    char type[300];
    for (int i = 0; i < 2000; ++i) {
      int length = snprintf(type, sizeof type, "application/x-made-up-%d", i);
      if (i % 7 == 0) { /* longer than any type the reader keeps */
        memset(type + length, 'x', sizeof type - length - 1);
        type[sizeof type - 1] = '\0';
      }
      zwlr_data_control_source_v1_offer(source, type);
      /* The connection's buffer is small: let the compositor take each batch in. */
      if (i % 10 == 0) wl_display_roundtrip(display);
    }
  } else {
    zwlr_data_control_source_v1_offer(source, "image/png");
  }
  struct zwlr_data_control_device_v1* device =
      zwlr_data_control_manager_v1_get_data_device(manager, seat);
  zwlr_data_control_device_v1_set_selection(device, source);
  wl_display_roundtrip(display);
  printf("ready\n");
  fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
