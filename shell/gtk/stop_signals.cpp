#include "shell/gtk/stop_signals.h"

#include <gdk/gdk.h>
#include <glib-unix.h>

#include <csignal>
#include <utility>

namespace kelvarn::gtk {

StopSignals::StopSignals(std::function<void()> on_stop) : on_stop_(std::move(on_stop)) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    sources_.push_back(g_unix_signal_add(number, on_signal, this));
  }
}

StopSignals::~StopSignals() {
  for (const guint source : sources_) g_source_remove(source);
  if (pending_stop_ != 0) g_source_remove(pending_stop_);
}

gboolean StopSignals::on_signal(gpointer self) {
  auto* signals = static_cast<StopSignals*>(self);
  // Keys typed just before the signal may still be on their way from the display: a round trip
  // brings them all in, and an idle call runs only once they have been handed on, so the close
  // finds them in the page as a close from the window would.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  if (signals->pending_stop_ == 0) {
    signals->pending_stop_ =
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, on_input_handled, signals, nullptr);
  }
  return G_SOURCE_CONTINUE;
}

gboolean StopSignals::on_input_handled(gpointer self) {
  auto* signals = static_cast<StopSignals*>(self);
  signals->pending_stop_ = 0;
  // Nothing thrown may unwind through the main loop.
  try {
    if (signals->on_stop_) signals->on_stop_();
  } catch (...) {
  }
  return G_SOURCE_REMOVE;
}

}  // namespace kelvarn::gtk
