#pragma once

#include <functional>

#include "shell/invocation.h"

namespace kelvarn {

enum class WindowAction { Minimize, Close };

using PostToMainLoop = std::function<void(std::function<void()>)>;

// Hands the action on the calling window to the main loop and resolves null at once; the window
// changes only afterwards. Without a window, or without a way to reach the loop, it rejects and
// does nothing.
void run_window_command(WindowAction action, Window* window, const PostToMainLoop& post,
                        Responder& responder);

}  // namespace kelvarn
