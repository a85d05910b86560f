#pragma once

// The end of the desktop session as its session manager announces it, over the session manager
// interface of the session bus (org.gnome.SessionManager, where the desktop has one): the panel
// registers as a client, lets the session end whenever it is asked, and when it ends closes as
// its close button does and answers once its files are written. Without such a session manager
// this does nothing; a logout then reaches the program as SIGTERM.

#include <gio/gio.h>

#include <functional>
#include <string>

#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

class SessionEnd {
 public:
  // on_end runs on the main loop when the session ends or the session manager asks the program
  // to stop. startup_id: the id the session manager started the program with, or empty.
  SessionEnd(const std::string& app_id, const std::string& startup_id,
             std::function<void()> on_end);
  ~SessionEnd();
  // The id the session manager started the program with (DESKTOP_AUTOSTART_ID), or empty. It is
  // taken out of the environment: a program the panel starts would otherwise register with it as
  // if it were the panel.
  static std::string take_startup_id();

  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // Once the files are written: tells the session manager that the program is ready for the
  // session to end, if it was waiting for that.
  void finished();

 private:
  static void on_registered(GObject* source, GAsyncResult* result, gpointer self);
  static void on_client_signal(GDBusConnection*, const char* sender, const char* path,
                               const char* interface, const char* signal, GVariant* parameters,
                               gpointer self);
  void answer_end(bool ready);

  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
  std::function<void()> on_end_;
  std::string client_path_;
  guint subscription_ = 0;
  bool end_waiting_ = false;
};

}  // namespace kelvarn::gtk
