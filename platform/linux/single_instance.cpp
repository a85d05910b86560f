#include "platform/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/glib_ptr.h"

namespace kelvarn {
namespace {

// The desktop's own interface for bringing an application forward; the panel answers Activate.
constexpr char kApplicationInterface[] = "org.freedesktop.Application";
constexpr char kIntrospection[] =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "</interface></node>";
constexpr char kStartupIdKey[] = "desktop-startup-id";

// RequestName's flag and answers, as the D-Bus daemon defines them.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

// A panel that was killed keeps its name until the bus has seen its connection close: the claim
// is tried again for about a second before giving up.
constexpr int kClaimAttempts = 20;
constexpr gulong kClaimPauseMicroseconds = 50'000;

std::string object_path(const std::string& app_id) {
  std::string path = "/" + app_id;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

std::string error_text(GError* error) {
  return error && error->message ? error->message : "unknown error";
}

// Holds requests to come to the front until the window is there to take them.
class QueuedActivations : public PrimaryInstance {
 public:
  void on_activate(ActivateHandler handler) override {
    handler_ = std::move(handler);
    for (const std::string& token : std::exchange(pending_, {})) handler_(token);
  }

 protected:
  void deliver(const std::string& token) {
    if (handler_) {
      handler_(token);
    } else {
      pending_.push_back(token);
    }
  }

 private:
  ActivateHandler handler_;
  std::vector<std::string> pending_;
};

// The panel's claim on the session bus: the well-known name, and the object later starts call.
class BusPrimary final : public QueuedActivations {
 public:
  explicit BusPrimary(GObjectPtr<GDBusConnection> connection)
      : connection_(std::move(connection)) {}
  ~BusPrimary() override {
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_.get(), registration_);
  }
  BusPrimary(const BusPrimary&) = delete;
  BusPrimary& operator=(const BusPrimary&) = delete;

  GDBusConnection* connection() const { return connection_.get(); }

  // Exported before the name is requested, so that a start that sees the name can call at once.
  bool export_object(const std::string& path) {
    GError* raw = nullptr;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, &raw);
    if (!info) {
      g_clear_error(&raw);
      return false;
    }
    static const GDBusInterfaceVTable vtable = {&BusPrimary::on_method_call, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(
        connection_.get(), path.c_str(), info->interfaces[0], &vtable, this, nullptr, &raw);
    g_dbus_node_info_unref(info);
    g_clear_error(&raw);
    return registration_ != 0;
  }

 private:
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self) {
    std::string token;
    GVariant* platform_data = nullptr;
    g_variant_get(parameters, "(@a{sv})", &platform_data);
    const gchar* startup_id = nullptr;
    if (g_variant_lookup(platform_data, kStartupIdKey, "&s", &startup_id)) token = startup_id;
    g_variant_unref(platform_data);
    // Answered first: the asking start only waits for this to exit.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    try {
      static_cast<BusPrimary*>(self)->deliver(token);
    } catch (...) {
      // Coming to the front is not worth ending the panel over.
    }
  }

  GObjectPtr<GDBusConnection> connection_;
  guint registration_ = 0;
};

// The claim where no bus is reachable: a lock on a file in the data folder, or nothing when even
// that cannot be had (the panel then runs unguarded rather than not at all).
class LockPrimary final : public QueuedActivations {
 public:
  explicit LockPrimary(int fd) : fd_(fd) {}
  ~LockPrimary() override {
    if (fd_ >= 0) ::close(fd_);
  }
  LockPrimary(const LockPrimary&) = delete;
  LockPrimary& operator=(const LockPrimary&) = delete;

 private:
  int fd_;
};

InstanceClaim primary(std::unique_ptr<PrimaryInstance> instance) {
  return InstanceClaim{std::move(instance), false};
}

InstanceClaim claim_by_lock(const std::filesystem::path& lock_file) {
  if (lock_file.empty()) return primary(std::make_unique<LockPrimary>(-1));
  std::error_code ignored;
  std::filesystem::create_directories(lock_file.parent_path(), ignored);
  // Not inherited by the engine's helper processes, which may outlive a killed panel.
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return primary(std::make_unique<LockPrimary>(-1));
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return primary(std::make_unique<LockPrimary>(fd));
  const bool held_elsewhere = errno == EWOULDBLOCK;
  ::close(fd);
  if (held_elsewhere) return InstanceClaim{nullptr, false};
  return primary(std::make_unique<LockPrimary>(-1));
}

Result<guint32> request_name(GDBusConnection* connection, const std::string& name) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw);
  if (!reply) {
    const GErrorPtr error(raw);
    return make_error(error_text(raw));
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  return answer;
}

// True when the running panel took the request; false when it ended before it could answer.
Result<bool> activate_running(GDBusConnection* connection, const std::string& name,
                              const std::string& path, const std::string& token) {
  GVariantBuilder platform_data;
  g_variant_builder_init(&platform_data, G_VARIANT_TYPE_VARDICT);
  if (!token.empty() && g_utf8_validate(token.c_str(), -1, nullptr)) {
    g_variant_builder_add(&platform_data, "{sv}", kStartupIdKey,
                          g_variant_new_string(token.c_str()));
  }
  GError* raw = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(connection, name.c_str(), path.c_str(), kApplicationInterface,
                                  "Activate", g_variant_new("(a{sv})", &platform_data), nullptr,
                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &raw);
  if (reply) {
    g_variant_unref(reply);
    return true;
  }
  const GErrorPtr error(raw);
  if (g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)) {
    return false;
  }
  return make_error(error_text(raw));
}

}  // namespace

Result<InstanceClaim> claim_single_instance(const std::string& app_id,
                                            const std::filesystem::path& lock_file,
                                            const std::string& activation_token) {
  GError* raw = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  g_clear_error(&raw);
  if (!bus) return claim_by_lock(lock_file);
  // The panel outlives a session bus that goes away: its state is saved by its own close.
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);

  const std::string path = object_path(app_id);
  auto instance = std::make_unique<BusPrimary>(std::move(bus));
  if (!instance->export_object(path)) return claim_by_lock(lock_file);
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    const Result<guint32> answer = request_name(instance->connection(), app_id);
    // A bus that hands out no names still leaves the lock to keep a second panel out.
    if (!answer) return claim_by_lock(lock_file);
    if (*answer == kPrimaryOwner || *answer == kAlreadyOwner) return primary(std::move(instance));
    const Result<bool> reached =
        activate_running(instance->connection(), app_id, path, activation_token);
    if (!reached) return make_error(reached.error());
    if (*reached) return InstanceClaim{nullptr, true};
    g_usleep(kClaimPauseMicroseconds);
  }
  return make_error("the running panel neither answers nor gives up its name");
}

}  // namespace kelvarn
