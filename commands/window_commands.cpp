#include "commands/window_commands.h"

#include "shell/window.h"

namespace kelvarn {

void run_window_command(WindowAction action, Window* window, const PostToMainLoop& post,
                        Responder& responder) {
  if (window == nullptr) {
    responder.reject("The calling web view is not held by a window");
    return;
  }
  if (!post) {
    responder.reject("The window request cannot be handed to the main loop");
    return;
  }
  post([action, window] {
    // The reply has gone already; a failure here changes nothing and has no one to tell.
    (void)(action == WindowAction::Minimize ? window->minimize() : window->close());
  });
  responder.resolve_null();
}

}  // namespace kelvarn
