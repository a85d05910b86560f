// A stand-in for the desktop portal on a test's session bus: no portal with global shortcuts runs
// on these machines. It implements the published org.freedesktop.host.portal.Registry and
// org.freedesktop.portal.GlobalShortcuts interfaces (with their Request and Session objects) as
// far as a program binding one shortcut uses them, prints every call it gets on stdout, and takes
// commands on stdin: "activate ID" emits Activated (then Deactivated) for the shortcut ID in every
// session that bound it; "change TRIGGER" emits ShortcutsChanged with TRIGGER as the description.
//
//   portal_stand_in [--without-shortcuts] [--cancel-bind] [--trigger TEXT]
//
// --without-shortcuts: a portal with the registry only; --cancel-bind: the user cancels the bind
// dialog (response 1); --trigger: the trigger description the bind answers (default: the
// preferred trigger as given).
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "stand_in_bus.h"

// The exported interfaces sit at this path, and request and session paths are built beneath it:
// sender ":1.42" with token "abc" gets kPath followed by "/request/1_42/abc".
static const char* kPath = "/org/freedesktop/portal/desktop";

static const char* kIntrospection =
    "<node>"
    " <interface name='org.freedesktop.host.portal.Registry'>"
    "  <method name='Register'><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
    "  </method>"
    "  <property name='version' type='u' access='read'/>"
    " </interface>"
    " <interface name='org.freedesktop.portal.GlobalShortcuts'>"
    "  <method name='CreateSession'><arg type='a{sv}' direction='in'/>"
    "   <arg type='o' direction='out'/></method>"
    "  <method name='BindShortcuts'><arg type='o' direction='in'/>"
    "   <arg type='a(sa{sv})' direction='in'/><arg type='s' direction='in'/>"
    "   <arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "  <method name='ListShortcuts'><arg type='o' direction='in'/><arg type='a{sv}' "
    "direction='in'/>"
    "   <arg type='o' direction='out'/></method>"
    "  <signal name='Activated'><arg type='o'/><arg type='s'/><arg type='t'/><arg type='a{sv}'/>"
    "  </signal>"
    "  <signal name='Deactivated'><arg type='o'/><arg type='s'/><arg type='t'/><arg type='a{sv}'/>"
    "  </signal>"
    "  <signal name='ShortcutsChanged'><arg type='o'/><arg type='a(sa{sv})'/></signal>"
    "  <property name='version' type='u' access='read'/>"
    " </interface>"
    " <interface name='org.freedesktop.portal.Session'>"
    "  <method name='Close'/>"
    "  <signal name='Closed'><arg type='a{sv}'/></signal>"
    "  <property name='version' type='u' access='read'/>"
    " </interface>"
    "</node>";

static gboolean without_shortcuts = FALSE;
static gboolean cancel_bind = FALSE;
static const char* trigger_text = NULL;
// Set by on_bus before any object is exported, so the handlers can rely on it.
static GDBusConnection* bus = NULL;
// Parsed once in main; on_bus exports interfaces from it and create_session looks up the Session
// interface in it.
static GDBusNodeInfo* node = NULL;
// The three tables own their keys and values and free them on removal or replacement, which is why
// each insert passes g_strdup copies.
static GHashTable* registered = NULL;  // sender -> app id
static GHashTable* sessions = NULL;    // session path -> sender; the bound id in bound_ids
// An entry is added only for a path found in sessions, and Close removes the path from both
// tables, so a bound session has a sender to emit to.
static GHashTable* bound_ids = NULL;   // session path -> shortcut id

// The part of a sender's unique name that portal paths use: ":1.42" -> "1_42".
static char* path_sender(const char* sender) {
  // The leading colon is skipped and the rest copied, so the dots can be changed in place. The
  // caller frees the copy.
  char* text = g_strdup(sender[0] == ':' ? sender + 1 : sender);
  for (char* c = text; *c; ++c) {
    if (*c == '.') *c = '_';
  }
  return text;
}

// Returns the token the caller chose under key, or a random one such as "t123" when the key is
// missing or its value is not a string. The result is a new string in both cases, for the caller
// to free.
static char* token_of(GVariant* options, const char* key) {
  const char* token = NULL;
  if (g_variant_lookup(options, key, "&s", &token)) return g_strdup(token);
  return g_strdup_printf("t%u", g_random_int());
}

// What a Response signal needs once the method call itself is over; answer_request fills it and
// send_response frees it.
struct Response {
  char* sender;
  char* path;
  guint32 code;
  GVariant* results;
};

static gboolean send_response(gpointer data) {
  struct Response* response = data;
  g_dbus_connection_emit_signal(
      bus, response->sender, response->path, "org.freedesktop.portal.Request", "Response",
      g_variant_new("(u@a{sv})", response->code, response->results), NULL);
  g_free(response->sender);
  g_free(response->path);
  g_free(response);
  return G_SOURCE_REMOVE;
}

// Answers the call with the request's path, then its Response, as the portal does.
static void answer_request(GDBusMethodInvocation* invocation, const char* sender, GVariant* options,
                           guint32 code, GVariant* results) {
  char* who = path_sender(sender);
  char* token = token_of(options, "handle_token");
  struct Response* response = g_new0(struct Response, 1);
  response->sender = g_strdup(sender);
  response->path = g_strdup_printf("%s/request/%s/%s", kPath, who, token);
  response->code = code;
  // A fresh variant is floating; sinking it takes a real reference that keeps it alive until the
  // timer fires.
  response->results = g_variant_ref_sink(results);
  // The path goes back first and the Response follows 20 ms later, which gives a client that
  // subscribes to the returned path time to do so. The reply also ends the use of the invocation,
  // so sender was copied before it.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", response->path));
  g_timeout_add(20, send_response, response);
  g_free(token);
  g_free(who);
}

static GVariant* shortcut_list(const char* id, const char* trigger) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&properties, "{sv}", "description",
                        g_variant_new_string("stand-in description"));
  g_variant_builder_add(&properties, "{sv}", "trigger_description", g_variant_new_string(trigger));
  g_variant_builder_add(&list, "(s@a{sv})", id, g_variant_builder_end(&properties));
  return g_variant_builder_end(&list);
}

// Declared ahead because the definitions form a circle: on_call calls create_session, which uses
// kSessionTable, which points back to on_call.
static void create_session(GDBusMethodInvocation* invocation, const char* sender,
                           GVariant* parameters);
static void bind_shortcuts(GDBusMethodInvocation* invocation, const char* sender,
                           GVariant* parameters);

// Handles the method calls of all three interfaces, for the main object and for each session
// object. It tells them apart by interface first, then by method name.
static void on_call(GDBusConnection* connection, const char* sender, const char* path,
                    const char* interface, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  (void)connection;
  (void)data;
  // NULL when this connection has not registered; it is keyed by unique name, so two connections
  // of one program count separately.
  const char* app_id = g_hash_table_lookup(registered, sender);
  if (strcmp(interface, "org.freedesktop.host.portal.Registry") == 0) {
    const char* id = NULL;
    g_variant_get(parameters, "(&sa{sv})", &id, NULL);
    // Printed before the check below, so a refused second registration shows in the output too.
    say("call Register app_id=%s", id);
    // A connection registers once: a second call gets an error and the first app id stays.
    if (app_id != NULL) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.Failed",
                                                 "Already registered");
      return;
    }
    g_hash_table_insert(registered, g_strdup(sender), g_strdup(id));
    g_dbus_method_invocation_return_value(invocation, NULL);
    return;
  }
  // Close is the interface's one method, so the name needs no check. The object path is the
  // session path, and thus the key in both tables.
  if (strcmp(interface, "org.freedesktop.portal.Session") == 0) {
    say("call Close session=%s", path);
    // From here on a bind on this path fails with "No such session", and stdin commands pass it
    // by.
    g_hash_table_remove(sessions, path);
    g_hash_table_remove(bound_ids, path);
    g_dbus_method_invocation_return_value(invocation, NULL);
    return;
  }
  if (strcmp(method, "CreateSession") == 0) return create_session(invocation, sender, parameters);
  if (strcmp(method, "BindShortcuts") == 0) return bind_shortcuts(invocation, sender, parameters);
  say("call %s", method);
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotAllowed",
                                             "Not part of the stand-in");
}

// No property getter here: session objects serve just their method through on_call.
static const GDBusInterfaceVTable kSessionTable = {on_call, NULL, NULL, {0}};

static void create_session(GDBusMethodInvocation* invocation, const char* sender,
                           GVariant* parameters) {
  GVariant* options = g_variant_get_child_value(parameters, 0);
  const char* app_id = g_hash_table_lookup(registered, sender);
  char* who = path_sender(sender);
  char* token = token_of(options, "session_handle_token");
  char* session = g_strdup_printf("%s/session/%s/%s", kPath, who, token);
  // An unregistered caller still gets its session; the line merely shows that no Register came
  // before.
  say("call CreateSession app_id=%s session=%s", app_id ? app_id : "(unregistered)", session);
  GDBusInterfaceInfo* info =
      g_dbus_node_info_lookup_interface(node, "org.freedesktop.portal.Session");
  // Exports an object at the session's own path, so that a later Close on it reaches on_call with
  // that path.
  g_dbus_connection_register_object(bus, session, info, &kSessionTable, NULL, NULL, NULL);
  // Remembers who created the session; bind_shortcuts compares against it and emit_to_sessions
  // addresses its signals with it.
  g_hash_table_insert(sessions, g_strdup(session), g_strdup(sender));
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  // A string, as the portal has always sent it.
  g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session));
  answer_request(invocation, sender, options, 0, g_variant_builder_end(&results));
  g_free(session);
  g_free(token);
  g_free(who);
  g_variant_unref(options);
}

static void bind_shortcuts(GDBusMethodInvocation* invocation, const char* sender,
                           GVariant* parameters) {
  const char* session = NULL;
  GVariant* shortcuts = NULL;
  const char* parent = NULL;
  GVariant* options = NULL;
  // The "&" values point into parameters and are not freed; the "@" values are new references,
  // released at the end.
  g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", &session, &shortcuts, &parent, &options);
  const char* id = "";
  const char* preferred = "";
  const char* description = "";
  GVariant* properties = NULL;
  // With an empty list the defaults stay and the id is "". From a longer list just the first
  // shortcut is used, though the printed count shows them all.
  if (g_variant_n_children(shortcuts) > 0) {
    // id, preferred and description point into these variants, so properties must stay referenced
    // until the answer is built.
    g_variant_get_child(shortcuts, 0, "(&s@a{sv})", &id, &properties);
    g_variant_lookup(properties, "preferred_trigger", "&s", &preferred);
    g_variant_lookup(properties, "description", "&s", &description);
  }
  say("call BindShortcuts session=%s count=%zu id=%s preferred_trigger=%s description=%s", session,
      (size_t)g_variant_n_children(shortcuts), id, preferred, description);
  const char* owner = g_hash_table_lookup(sessions, session);
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  // A session is unknown if it was not created here or has been closed; one created by another
  // connection gets the same error.
  if (owner == NULL || strcmp(owner, sender) != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "No such session");
  } else if (cancel_bind) {
    // Response code 1 with empty results. Nothing is added to bound_ids, so a session without an
    // earlier bind gets no signals from later commands.
    answer_request(invocation, sender, options, 1, g_variant_builder_end(&results));
  } else {
    // A second bind on the same session replaces the earlier id.
    g_hash_table_insert(bound_ids, g_strdup(session), g_strdup(id));
    // With "--trigger Ctrl+K" the answer says "Ctrl+K" whatever the caller preferred; without it,
    // the preferred trigger comes back, or "" if none was given.
    g_variant_builder_add(&results, "{sv}", "shortcuts",
                          shortcut_list(id, trigger_text ? trigger_text : preferred));
    answer_request(invocation, sender, options, 0, g_variant_builder_end(&results));
  }
  if (properties) g_variant_unref(properties);
  g_variant_unref(shortcuts);
  g_variant_unref(options);
}

static GVariant* on_get(GDBusConnection* connection, const char* sender, const char* path,
                        const char* interface, const char* property, GError** error,
                        gpointer data) {
  (void)connection;
  (void)sender;
  (void)path;
  (void)interface;
  (void)property;
  (void)error;
  (void)data;
  // The properties declared on the interfaces that use this getter are all "version" of type u, so
  // one constant fits them.
  return g_variant_new_uint32(1);
}

static const GDBusInterfaceVTable kTable = {on_call, on_get, NULL, {0}};

// Walks the bound sessions, so a session that has not bound a shortcut gets nothing. A command
// that matches neither form, or an id nobody bound, emits and prints nothing.
static void emit_to_sessions(const char* command) {
  GHashTableIter iter;
  gpointer session, id;
  g_hash_table_iter_init(&iter, bound_ids);
  while (g_hash_table_iter_next(&iter, &session, &id)) {
    const char* sender = g_hash_table_lookup(sessions, session);
    // "activate " is 9 characters, so for "activate open" the text at offset 9 is "open", which
    // must equal the bound id exactly.
    if (g_str_has_prefix(command, "activate ") && strcmp(command + 9, id) == 0) {
      // Microseconds to milliseconds: 5000000 becomes 5000. Both signals carry this same time.
      const guint64 now = (guint64)(g_get_monotonic_time() / 1000);
      // Runs twice: "Activated" steps to "Deactivated", and that steps to NULL, which ends the
      // loop.
      for (const char* signal = "Activated"; signal != NULL;
           signal = strcmp(signal, "Activated") == 0 ? "Deactivated" : NULL) {
        g_dbus_connection_emit_signal(
            bus, sender, kPath, "org.freedesktop.portal.GlobalShortcuts", signal,
            g_variant_new("(ost@a{sv})", (const char*)session, (const char*)id, now,
                          g_variant_new_array(G_VARIANT_TYPE("{sv}"), NULL, 0)),
            NULL);
      }
      say("emitted Activated id=%s session=%s", (const char*)id, (const char*)session);
    } else if (g_str_has_prefix(command, "change ")) {
      g_dbus_connection_emit_signal(
          bus, sender, kPath, "org.freedesktop.portal.GlobalShortcuts", "ShortcutsChanged",
          g_variant_new("(o@a(sa{sv}))", (const char*)session, shortcut_list(id, command + 7)),
          NULL);
      say("emitted ShortcutsChanged trigger=%s session=%s", command + 7, (const char*)session);
    }
  }
}

// GLib calls this once connected but before it asks for the name, so the objects are in place by
// the time a client can find the name.
static void on_bus(GDBusConnection* connection, const char* name, gpointer data) {
  (void)name;
  (void)data;
  bus = connection;
  GError* error = NULL;
  for (guint i = 0; node->interfaces[i] != NULL; ++i) {
    const char* interface = node->interfaces[i]->name;
    // Sessions have objects of their own, exported by create_session at their own paths.
    if (strcmp(interface, "org.freedesktop.portal.Session") == 0) continue;
    // Left out of the export, so calls to this interface fail as on a portal that lacks it.
    if (without_shortcuts && strcmp(interface, "org.freedesktop.portal.GlobalShortcuts") == 0) {
      continue;
    }
    if (!g_dbus_connection_register_object(connection, kPath, node->interfaces[i], &kTable, NULL,
                                           NULL, &error)) {
      fprintf(stderr, "cannot export %s: %s\n", interface, error->message);
      exit(1);
    }
  }
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--without-shortcuts") == 0) without_shortcuts = TRUE;
    if (strcmp(argv[i], "--cancel-bind") == 0) cancel_bind = TRUE;
    if (strcmp(argv[i], "--trigger") == 0 && i + 1 < argc) trigger_text = argv[++i];
  }
  node = g_dbus_node_info_new_for_xml(kIntrospection, NULL);
  registered = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  sessions = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  bound_ids = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  return run_stand_in("org.freedesktop.portal.Desktop", on_bus, emit_to_sessions);
}
