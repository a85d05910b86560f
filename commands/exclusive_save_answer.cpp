#include "commands/exclusive_save.h"

#include "shell/json_text.h"

namespace kelvarn {

Result<OnExisting> parse_on_existing(std::string_view text) {
  if (text == "ask") return OnExisting::Ask;
  if (text == "keepBoth") return OnExisting::KeepBoth;
  if (text == "replace") return OnExisting::Replace;
  return make_error("onExisting must be \"ask\", \"keepBoth\" or \"replace\"");
}

std::string exclusive_save_json(const ExclusiveSaveOutcome& outcome) {
  if (!outcome.saved.empty()) {
    const std::string undo =
        outcome.undo != 0 ? ",\"undo\":" + std::to_string(outcome.undo) : std::string();
    return "{\"saved\":" + json_quote(outcome.saved) + undo + "}";
  }
  return std::string("{\"exists\":true,\"canTrash\":") + (outcome.can_trash ? "true" : "false") +
         "}";
}

}  // namespace kelvarn
