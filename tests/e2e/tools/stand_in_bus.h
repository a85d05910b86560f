// What the stand-ins for desktop services share: a line on stdout for every call, one name owned
// on the session bus, and commands read line by line from stdin (the test going away ends the
// stand-in).
#pragma once

#include <gio/gio.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static void say(const char* format, ...) G_GNUC_PRINTF(1, 2);
static void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  putchar('\n');
  fflush(stdout);
}

static void (*stand_in_command)(const char* line) = NULL;

static gboolean stand_in_on_input(GIOChannel* channel, GIOCondition condition, gpointer data) {
  (void)condition;
  (void)data;
  char* line = NULL;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, NULL, NULL);
  // The test is gone: so is the stand-in.
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) exit(0);
  if (line != NULL) {
    g_strchomp(line);
    stand_in_command(line);
    g_free(line);
  }
  return G_SOURCE_CONTINUE;
}

static void stand_in_on_name(GDBusConnection* connection, const char* name, gpointer data) {
  (void)connection;
  (void)data;
  say("ready %s", name);
}

static void stand_in_on_name_lost(GDBusConnection* connection, const char* name, gpointer data) {
  (void)connection;
  (void)data;
  fprintf(stderr, "cannot own %s\n", name);
  exit(1);
}

// Owns `name` (on_bus exports the objects once connected), hands every line of stdin to
// on_command, and runs until the test ends.
static int run_stand_in(const char* name, GBusAcquiredCallback on_bus,
                        void (*on_command)(const char* line)) {
  stand_in_command = on_command;
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP, stand_in_on_input, NULL);
  g_bus_own_name(G_BUS_TYPE_SESSION, name, G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, stand_in_on_name,
                 stand_in_on_name_lost, NULL, NULL);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
