#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/glib_ptr.h"
#include "platform/global_shortcut.h"

namespace kelvarn {

// The combination held by the desktop through its portal's GlobalShortcuts interface, as a
// Wayland session offers it: the program registers its application id, opens a session and
// binds the shortcut there on every start, and hears it through the Activated signal. Until the
// portal has bound it, and where no portal offers global shortcuts, the fallback (an X11 grab,
// heard only while the panel has the focus) holds it.
class PortalGlobalShortcut final : public GlobalShortcut {
 public:
  PortalGlobalShortcut(GlobalShortcut& fallback, std::string app_id);
  ~PortalGlobalShortcut() override;
  PortalGlobalShortcut(const PortalGlobalShortcut&) = delete;
  PortalGlobalShortcut& operator=(const PortalGlobalShortcut&) = delete;

  Result<void> bind(const std::string& accelerator, std::function<void()> on_press) override;
  void unbind() override;
  std::string label(const std::string& accelerator) const override;
  std::string trouble() const override { return trouble_; }
  bool held_by_desktop() const override { return stage_ == Stage::kBound; }
  void on_state_change(std::function<void()> changed) override { changed_ = std::move(changed); }

  // Why the desktop cannot hold the shortcut in this session, once that is known: no portal, or
  // one without global shortcuts. nullopt while asking and where it can.
  std::optional<std::string> missing() const { return missing_; }

 private:
  enum class Stage { kIdle, kAsking, kBound, kRefused, kMissing };
  enum class Awaited { kNothing, kSession, kBinding };

  struct CallResult;

  static void on_bus(GObject*, GAsyncResult* result, gpointer self);
  // Hands a finished portal call to step, unless it was cancelled.
  template <void (PortalGlobalShortcut::*step)(const CallResult&)>
  static void on_call_done(GObject* source, GAsyncResult* result, gpointer self);
  static void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self);
  static void on_shortcut_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* signal, GVariant* parameters, gpointer self);

  void start();
  void registered(const CallResult& call);
  void ask_version();
  void version_known(const CallResult& call);
  void create_session();
  void bind_shortcut();
  std::string next_token();
  // Sends a portal call that answers through a Request, whose Response is subscribed to first.
  void send_request(const char* method, GVariant* arguments, const std::string& token,
                    Awaited awaited);
  void request_sent(const CallResult& call);
  void await_response(const std::string& path);
  void stop_awaiting();
  void session_created(guint32 code, GVariant* results);
  void shortcut_bound(guint32 code, GVariant* results);
  void refuse(const std::string& why);
  void mark_missing(const std::string& why);
  void close_session();
  void tell_change() const;

  GlobalShortcut& fallback_;
  std::string app_id_;
  std::string accelerator_;
  std::function<void()> on_press_;
  std::function<void()> changed_;
  Stage stage_ = Stage::kIdle;
  std::string trouble_;
  std::optional<std::string> missing_;
  std::string trigger_;  // as the portal describes the bound shortcut
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  std::string session_;
  Awaited awaited_ = Awaited::kNothing;
  std::string awaited_path_;
  guint response_subscription_ = 0;
  guint shortcut_subscription_ = 0;
  unsigned requests_ = 0;  // makes each handle token new
};

}  // namespace kelvarn
