#include "quicksave/shortcut_answer.h"

#include "platform/global_shortcut.h"
#include "shell/json_text.h"

namespace kelvarn {

std::string shortcut_answer_json(const GlobalShortcut* shortcut, const std::string& accelerator,
                                 const std::string& bind_error) {
  const std::string label = shortcut ? shortcut->label(accelerator) : std::string();
  std::string error = bind_error;
  if (error.empty() && shortcut) error = shortcut->trouble();
  if (!shortcut) error = "Global shortcuts are not available in this session";
  const bool by_desktop = shortcut && shortcut->held_by_desktop();
  return "{\"accelerator\":" + json_quote(accelerator) + ",\"label\":" + json_quote(label) +
         ",\"error\":" + (error.empty() ? std::string("null") : json_quote(error)) +
         ",\"heldByDesktop\":" + (by_desktop ? "true" : "false") + "}";
}

}  // namespace kelvarn
