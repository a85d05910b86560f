#include "shell/gtk/session_end.h"

#include <utility>

namespace kelvarn::gtk {

namespace {

constexpr const char* kManagerName = "org.gnome.SessionManager";
constexpr const char* kManagerPath = "/org/gnome/SessionManager";
constexpr const char* kManagerInterface = "org.gnome.SessionManager";
constexpr const char* kClientInterface = "org.gnome.SessionManager.ClientPrivate";
constexpr int kCallTimeoutMs = 5000;
constexpr const char* kStartupIdVariable = "DESKTOP_AUTOSTART_ID";

// Sent without waiting for the answer, but out before the caller goes on: the program may be
// about to exit.
void send_now(GDBusConnection* bus, const char* path, const char* interface, const char* method,
              GVariant* parameters) {
  g_dbus_connection_call(bus, kManagerName, path, interface, method, parameters, nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr,
                         nullptr);
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

}  // namespace

SessionEnd::SessionEnd(const std::string& app_id, const std::string& startup_id,
                       std::function<void()> on_end)
    : on_end_(std::move(on_end)) {
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return;
  // Where nothing owns the name, the call fails at once and the panel goes on without it.
  g_dbus_connection_call(
      bus_.get(), kManagerName, kManagerPath, kManagerInterface, "RegisterClient",
      g_variant_new("(ss)", app_id.c_str(), startup_id.c_str()), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancellable_.get(), on_registered, this);
}

std::string SessionEnd::take_startup_id() {
  const char* given = g_getenv(kStartupIdVariable);
  std::string id = given ? given : "";
  g_unsetenv(kStartupIdVariable);
  return id;
}

SessionEnd::~SessionEnd() {
  g_cancellable_cancel(cancellable_.get());
  if (!bus_ || client_path_.empty()) return;
  g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  // A client that leaves without a word counts as one that failed.
  send_now(bus_.get(), kManagerPath, kManagerInterface, "UnregisterClient",
           g_variant_new("(o)", client_path_.c_str()));
}

void SessionEnd::finished() {
  if (end_waiting_) answer_end(true);
}

void SessionEnd::on_registered(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
  const GErrorPtr owned_error(error);
  if (!reply) return;  // no session manager, or this object is gone (the call was cancelled)
  auto* session = static_cast<SessionEnd*>(self);
  const char* path = nullptr;
  g_variant_get(reply.get(), "(&o)", &path);
  session->client_path_ = path;
  session->subscription_ = g_dbus_connection_signal_subscribe(
      session->bus_.get(), kManagerName, kClientInterface, nullptr, path, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_client_signal, session, nullptr);
}

void SessionEnd::on_client_signal(GDBusConnection*, const char*, const char*, const char*,
                                  const char* signal, GVariant*, gpointer self) {
  auto* session = static_cast<SessionEnd*>(self);
  // Nothing thrown may unwind through the bus's callback.
  try {
    const std::string name = signal ? signal : "";
    if (name == "QueryEndSession") {
      // Nothing the panel holds needs the user's word: what is typed is written on the way out.
      session->answer_end(true);
    } else if (name == "EndSession") {
      session->end_waiting_ = true;
      if (session->on_end_) session->on_end_();
    } else if (name == "Stop") {
      if (session->on_end_) session->on_end_();
    }
  } catch (...) {
  }
}

void SessionEnd::answer_end(bool ready) {
  end_waiting_ = false;
  send_now(bus_.get(), client_path_.c_str(), kClientInterface, "EndSessionResponse",
           g_variant_new("(bs)", ready, ""));
}

}  // namespace kelvarn::gtk
