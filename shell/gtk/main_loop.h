#pragma once

// Hands work to the main loop from any thread.

#include <functional>

namespace kelvarn {

// Runs task on the main loop after the current call has returned. Safe from any thread.
void post_to_main_loop(std::function<void()> task);

}  // namespace kelvarn
