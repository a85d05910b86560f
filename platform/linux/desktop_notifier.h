#pragma once

#include <gio/gio.h>

#include <map>
#include <string>

#include "platform/file_manager.h"
#include "platform/glib_ptr.h"
#include "platform/notifier.h"

namespace kelvarn {

// Notifications through the session bus's org.freedesktop.Notifications service. Its actions
// open the folder in the file manager and put the file's path on the clipboard.
class DesktopNotifier final : public Notifier {
 public:
  explicit DesktopNotifier(FileManager& file_manager);
  ~DesktopNotifier() override;
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void notify(const SavedNotice& notice) override;
  void notify_failure(const FailureNotice& notice) override;

 private:
  static void on_sent(GObject* source, GAsyncResult* result, gpointer data);
  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* signal, GVariant* parameters, gpointer self);
  bool connect();
  void act(guint32 id, const std::string& action);

  FileManager& file_manager_;
  GDBusConnection* bus_ = nullptr;  // owned
  guint subscription_ = 0;
  // Notices still on screen, by the service's id.
  std::map<guint32, SavedNotice> shown_;
  // Lets replies that arrive after this object is gone find nothing.
  std::shared_ptr<DesktopNotifier*> alive_;
};

}  // namespace kelvarn
