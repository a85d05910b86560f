#pragma once

// The signals that ask the program to stop (SIGTERM from a logout or shutdown, SIGINT, SIGHUP),
// heard on the main loop rather than in a raw handler, so that the stop can take the same path as
// a close of the window.

#include <glib.h>

#include <functional>
#include <vector>

namespace kelvarn::gtk {

class StopSignals {
 public:
  // on_stop runs on the main loop for every such signal, after the input that reached the display
  // before the signal has been handled.
  explicit StopSignals(std::function<void()> on_stop);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static gboolean on_signal(gpointer self);
  static gboolean on_input_handled(gpointer self);

  std::function<void()> on_stop_;
  std::vector<guint> sources_;
  guint pending_stop_ = 0;
};

}  // namespace kelvarn::gtk
