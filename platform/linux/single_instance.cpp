#include "platform/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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

// An exclusive lock on the lock file, for as long as this lives.
class FileLock {
 public:
  FileLock() = default;
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileLock& operator=(FileLock&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

 private:
  int fd_ = -1;
};

struct LockAttempt {
  bool held_elsewhere = false;
  FileLock lock;  // holds nothing when the lock could not be had (no folder, no lock support)
};

LockAttempt take_lock(const std::filesystem::path& lock_file) {
  if (lock_file.empty()) return {};
  // The runtime folder is the user's alone; so is the panel's folder in it.
  (void)g_mkdir_with_parents(lock_file.parent_path().c_str(), 0700);
  // Not inherited by the engine's helper processes, which may outlive a killed panel.
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return {false, FileLock(fd)};
  const bool held_elsewhere = errno == EWOULDBLOCK;
  ::close(fd);
  return {held_elsewhere, {}};
}

// Holds requests to come to the front until the window is there to take them, and the lock.
class QueuedActivations : public PrimaryInstance {
 public:
  void on_activate(ActivateHandler handler) override {
    handler_ = std::move(handler);
    for (const std::string& token : std::exchange(pending_, {})) handler_(token);
  }

  void keep(FileLock lock) { lock_ = std::move(lock); }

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
  FileLock lock_;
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

InstanceClaim primary(std::unique_ptr<QueuedActivations> instance, LockAttempt attempt) {
  // Another start holds the files: a panel on another session bus, or on none, that this start
  // cannot reach to bring forward.
  if (attempt.held_elsewhere) return InstanceClaim{nullptr, false};
  // Without the lock the panel runs unguarded rather than not at all.
  instance->keep(std::move(attempt.lock));
  return InstanceClaim{std::move(instance), false};
}

// The claim where no bus is reachable: the lock alone.
InstanceClaim claim_by_lock(const std::filesystem::path& lock_file) {
  return primary(std::make_unique<QueuedActivations>(), take_lock(lock_file));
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
    if (*answer == kPrimaryOwner || *answer == kAlreadyOwner) {
      return primary(std::move(instance), take_lock(lock_file));
    }
    const Result<bool> reached =
        activate_running(instance->connection(), app_id, path, activation_token);
    if (!reached) return make_error(reached.error());
    if (*reached) return InstanceClaim{nullptr, true};
    g_usleep(kClaimPauseMicroseconds);
  }
  return make_error("the running panel neither answers nor gives up its name");
}

}  // namespace kelvarn
