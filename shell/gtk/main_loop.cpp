/*
 * Wraps a task in a heap copy that a one-shot GLib source runs and then frees.
 */
#include "shell/gtk/main_loop.h"

#include <glib.h>

namespace kelvarn {

namespace {

gboolean run_task(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  // Nothing thrown may unwind through the main loop.
  try {
    if (*task) (*task)();
  } catch (...) {
  }
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main_loop(std::function<void()> task) {
  // Default priority keeps the task from waiting behind redraws, as an ordinary idle would.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                  delete_task);
}

}  // namespace kelvarn
