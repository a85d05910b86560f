// A stand-in for the desktop's session manager on a test's session bus: no session manager runs
// on these machines. It implements the published org.gnome.SessionManager interface as far as a
// client uses it (RegisterClient, UnregisterClient, and the client object's
// org.gnome.SessionManager.ClientPrivate), prints every call it gets on stdout, and takes
// commands on stdin: "logout" ends the session as a logout does: QueryEndSession to every client,
// and once each has answered, EndSession.
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "stand_in_bus.h"

static const char* kPath = "/org/gnome/SessionManager";
static const char* kClientInterface = "org.gnome.SessionManager.ClientPrivate";

static const char* kIntrospection =
    "<node>"
    " <interface name='org.gnome.SessionManager'>"
    "  <method name='RegisterClient'><arg type='s' direction='in'/>"
    "   <arg type='s' direction='in'/><arg type='o' direction='out'/></method>"
    "  <method name='UnregisterClient'><arg type='o' direction='in'/></method>"
    " </interface>"
    " <interface name='org.gnome.SessionManager.ClientPrivate'>"
    "  <method name='EndSessionResponse'><arg type='b' direction='in'/>"
    "   <arg type='s' direction='in'/></method>"
    "  <signal name='QueryEndSession'><arg type='u'/></signal>"
    "  <signal name='EndSession'><arg type='u'/></signal>"
    "  <signal name='CancelEndSession'/>"
    "  <signal name='Stop'/>"
    " </interface>"
    "</node>";

static GDBusConnection* bus = NULL;
static GDBusNodeInfo* node = NULL;
static GHashTable* clients = NULL;  // client path -> sender
static guint next_client = 1;
static enum { kRunning, kQuerying, kEnding } phase = kRunning;
static guint waiting = 0;  // clients that have not answered this phase

static void on_call(GDBusConnection* connection, const char* sender, const char* path,
                    const char* interface, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data);
static const GDBusInterfaceVTable kTable = {on_call, NULL, NULL, {0}};

static void emit_to_clients(const char* signal) {
  GHashTableIter iter;
  gpointer path, sender;
  waiting = 0;
  g_hash_table_iter_init(&iter, clients);
  while (g_hash_table_iter_next(&iter, &path, &sender)) {
    g_dbus_connection_emit_signal(bus, sender, path, kClientInterface, signal,
                                  g_variant_new("(u)", 0u), NULL);
    ++waiting;
    say("emitted %s client=%s", signal, (const char*)path);
  }
}

static void on_call(GDBusConnection* connection, const char* sender, const char* path,
                    const char* interface, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  (void)connection;
  (void)interface;
  (void)data;
  if (strcmp(method, "RegisterClient") == 0) {
    const char* app_id = NULL;
    const char* startup_id = NULL;
    g_variant_get(parameters, "(&s&s)", &app_id, &startup_id);
    char* client = g_strdup_printf("%s/Client%u", kPath, next_client++);
    GError* error = NULL;
    if (!g_dbus_connection_register_object(bus, client, node->interfaces[1], &kTable, NULL, NULL,
                                           &error)) {
      g_dbus_method_invocation_take_error(invocation, error);
      g_free(client);
      return;
    }
    g_hash_table_insert(clients, g_strdup(client), g_strdup(sender));
    say("call RegisterClient app_id=%s startup_id=%s client=%s", app_id, startup_id, client);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", client));
    g_free(client);
  } else if (strcmp(method, "UnregisterClient") == 0) {
    const char* client = NULL;
    g_variant_get(parameters, "(&o)", &client);
    say("call UnregisterClient client=%s known=%s", client,
        g_hash_table_remove(clients, client) ? "yes" : "no");
    g_dbus_method_invocation_return_value(invocation, NULL);
  } else if (strcmp(method, "EndSessionResponse") == 0) {
    gboolean is_ok = FALSE;
    const char* reason = NULL;
    g_variant_get(parameters, "(b&s)", &is_ok, &reason);
    say("call EndSessionResponse client=%s is_ok=%s phase=%s", path, is_ok ? "true" : "false",
        phase == kQuerying ? "query"
        : phase == kEnding ? "end"
                           : "none");
    g_dbus_method_invocation_return_value(invocation, NULL);
    if (waiting > 0 && --waiting == 0 && phase == kQuerying) {
      phase = kEnding;
      emit_to_clients("EndSession");
    }
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

static void on_command(const char* line) {
  if (strcmp(line, "logout") == 0 && phase == kRunning) {
    phase = kQuerying;
    emit_to_clients("QueryEndSession");
  }
}

static void on_bus(GDBusConnection* connection, const char* name, gpointer data) {
  (void)name;
  (void)data;
  bus = connection;
  GError* error = NULL;
  if (!g_dbus_connection_register_object(connection, kPath, node->interfaces[0], &kTable, NULL,
                                         NULL, &error)) {
    fprintf(stderr, "cannot export the manager: %s\n", error->message);
    exit(1);
  }
}

int main(void) {
  node = g_dbus_node_info_new_for_xml(kIntrospection, NULL);
  clients = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  return run_stand_in("org.gnome.SessionManager", on_bus, on_command);
}
