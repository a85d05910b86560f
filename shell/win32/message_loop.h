#pragma once

// The main thread's message loop as the rest of the program reaches it: work handed over from
// any thread runs there, also while a modal loop (a window being moved, a dialog) is running.

#include <functional>

namespace kelvarn {

// Once, on the main thread, before anything is posted.
void init_main_loop();

bool on_main_thread();

// Runs task on the main thread after the current call has returned. Safe from any thread.
void post_to_main_loop(std::function<void()> task);

}  // namespace kelvarn
