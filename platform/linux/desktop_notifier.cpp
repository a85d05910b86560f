#include "platform/linux/desktop_notifier.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

namespace kelvarn {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kOpenFolder = "default";
constexpr const char* kCopyPath = "copy-path";

// Travels with the pending call and is freed in on_sent. owner expires with the notifier's alive_,
// so a reply that comes after the notifier is gone finds nothing to write to.
struct Sent {
  std::weak_ptr<DesktopNotifier*> owner;
  SavedNotice notice;
};

GVariant* notify_arguments(const SavedNotice& notice) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // "default" is what a click on the notification itself does; its label is listed beside the
  // others where the service shows it (dunst's menu), so no other action carries the same one.
  for (const char* action : {kOpenFolder, "Open folder", kCopyPath, "Copy path"}) {
    g_variant_builder_add(&actions, "s", action);
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("com.kelvarn.app"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("transfer.complete"));
  return g_variant_new("(susssasa{sv}i)", "Kelvarn", guint32{0}, "document-save",
                       notice.summary.c_str(), notice.body.c_str(), &actions, &hints, -1);
}

// No actions: there is nothing to open.
GVariant* failure_arguments(const FailureNotice& notice) {
  GVariantBuilder no_actions;
  g_variant_builder_init(&no_actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("com.kelvarn.app"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("transfer.error"));
  return g_variant_new("(susssasa{sv}i)", "Kelvarn", guint32{0}, "dialog-error",
                       notice.summary.c_str(), notice.body.c_str(), &no_actions, &hints, -1);
}

}  // namespace

DesktopNotifier::DesktopNotifier(FileManager& file_manager)
    : file_manager_(file_manager), alive_(std::make_shared<DesktopNotifier*>(this)) {}

DesktopNotifier::~DesktopNotifier() {
  if (bus_ != nullptr) {
    // on_signal is given a raw this, so the subscription must end before the object does.
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
}

bool DesktopNotifier::connect() {
  if (bus_ != nullptr) return true;
  GError* error = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  const GErrorPtr owned(error);
  // bus_ stays null, so the next notify() tries to connect again.
  if (bus_ == nullptr) return false;
  subscription_ =
      g_dbus_connection_signal_subscribe(bus_, kService, kService, nullptr, kPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
  return true;
}

void DesktopNotifier::notify(const SavedNotice& notice) {
  if (!connect()) return;
  auto* sent = new Sent{alive_, notice};
  // No auto-start: a desktop without a service simply shows no notification.
  g_dbus_connection_call(bus_, kService, kPath, kService, "Notify", notify_arguments(notice),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr,
                         on_sent, sent);
}

void DesktopNotifier::notify_failure(const FailureNotice& notice) {
  if (!connect()) return;
  // Nothing is kept for it: a failure's notice has no action to answer.
  g_dbus_connection_call(bus_, kService, kPath, kService, "Notify", failure_arguments(notice),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr,
                         nullptr, nullptr);
}

void DesktopNotifier::on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  const GErrorPtr owned(error);
  if (reply == nullptr) return;
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  if (const auto owner = sent->owner.lock()) (*owner)->shown_[id] = std::move(sent->notice);
}

void DesktopNotifier::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* signal, GVariant* parameters, gpointer self) {
  auto* notifier = static_cast<DesktopNotifier*>(self);
  const std::string_view name(signal);
  // The type is checked first because g_variant_get needs a format that matches the value. With &s
  // the string is borrowed from parameters, and act() gets a copy of it.
  if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    notifier->act(id, action);
  } else if (name == "NotificationClosed" &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 id = 0;
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    notifier->shown_.erase(id);
  }
}

void DesktopNotifier::act(guint32 id, const std::string& action) {
  const auto found = shown_.find(id);
  if (found == shown_.end()) return;  // another program's notification
  const SavedNotice& notice = found->second;
  if (action == kCopyPath) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, notice.file_path.c_str(),
                           static_cast<gint>(notice.file_path.size()));
    gtk_clipboard_store(clipboard);
  } else if (action == kOpenFolder) {
    const Result<void> opened = file_manager_.open_folder(notice.folder);
    if (!opened) g_warning("The folder cannot be opened: %s", opened.error().c_str());
  }
}

}  // namespace kelvarn
