#include "quicksave/quick_save_plugin.h"

#include <utility>
#include <vector>

#include "platform/clipboard_reader.h"
#include "platform/global_shortcut.h"
#include "platform/notifier.h"
#include "quicksave/background_save.h"
#include "quicksave/item_saver.h"
#include "quicksave/save_request.h"
#include "quicksave/saved_message.h"
#include "shell/json_text.h"
#include "shell/plugin_args.h"
#include "shell/window.h"

namespace kelvarn {

struct QuickSavePlugin::State {
  QuickSaveServices services;
  Window* window = nullptr;
  std::string accelerator;
  std::string shortcut_error;
  // Presses that came before the page listened: kept, never lost, and handed over when it does.
  bool page_listening = false;
  int waiting_presses = 0;
};

namespace {

using StatePtr = std::shared_ptr<QuickSavePlugin::State>;

Result<SaveRequest> read_request(const Invocation& invocation) {
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return make_error(args.error());
  return read_save_request(*args);
}

std::string shortcut_json(const QuickSavePlugin::State& state) {
  const std::string label =
      state.services.shortcut ? state.services.shortcut->label(state.accelerator) : std::string();
  std::string error = state.shortcut_error;
  if (!state.services.shortcut) error = "Global shortcuts are not available in this session";
  return "{\"accelerator\":" + json_quote(state.accelerator) + ",\"label\":" + json_quote(label) +
         ",\"error\":" + (error.empty() ? std::string("null") : json_quote(error)) + "}";
}

BackgroundSave background(const StatePtr& state) {
  return BackgroundSave{state->services.post_to_main_loop, [state] { return state->window; }};
}

void finish(const StatePtr& state, const SaveRequest& request, Result<SavedItem> saved,
            Responder responder) {
  if (!saved) return responder.reject(saved.error());
  const std::string message = saved_message(*saved, request.holster);
  responder.resolve_json(saved_json(*saved, message));
  const auto& wanted = state->services.notifications_on;
  if (state->services.notifier != nullptr && (!wanted || wanted())) {
    std::string body = request.where.folder;
    if (!saved->failures.empty()) {
      body += "\nNot copied: " + std::to_string(saved->failures.size());
    }
    const std::string file = request.where.folder + "/" + saved->names.front();
    state->services.notifier->notify(SavedNotice{message, body, request.where.folder, file});
  }
}

// The clipboard is read on the main loop; writing and copying happen on a thread of their own.
void save(const StatePtr& state, SaveRequest request, Responder responder) {
  if (state->services.clipboard == nullptr) return responder.reject("There is no clipboard");
  state->services.clipboard->read_item(
      [state, request = std::move(request), responder](Result<ClipboardItem> item) mutable {
        if (!item) return responder.reject(item.error());
        SaveDestination where = request.where;
        save_in_background(
            background(state), std::move(item).value(), std::move(where),
            [state, request = std::move(request), responder](Result<SavedItem> saved) mutable {
              finish(state, request, std::move(saved), responder);
            });
      });
}

void on_shortcut(const StatePtr& state) {
  if (!state->page_listening || state->window == nullptr) {
    ++state->waiting_presses;
    return;
  }
  state->window->send_page_event("kelvarn:quick-save-requested", "null");
}

// The page hears the shortcut from now on, and takes the presses that came before.
std::string start_listening(QuickSavePlugin::State& state) {
  state.page_listening = true;
  const int waiting = std::exchange(state.waiting_presses, 0);
  return "{\"waiting\":" + std::to_string(waiting) + "}";
}

void take_shortcut(const StatePtr& state, const std::string& accelerator) {
  state->accelerator = accelerator;
  state->shortcut_error.clear();
  if (!state->services.shortcut) return;
  const Result<void> bound =
      state->services.shortcut->bind(accelerator, [state] { on_shortcut(state); });
  if (!bound) state->shortcut_error = bound.error();
}

}  // namespace

QuickSavePlugin::QuickSavePlugin(QuickSaveServices services)
    : state_(std::make_shared<State>(State{std::move(services), nullptr, {}, {}, false, 0})) {}

QuickSavePlugin::~QuickSavePlugin() {
  on_exit();
}

void QuickSavePlugin::attach(Window* window, const std::string& accelerator) {
  state_->window = window;
  take_shortcut(state_, accelerator);
}

Result<void> QuickSavePlugin::use_shortcut(const std::string& accelerator) {
  const std::string before = state_->accelerator;
  take_shortcut(state_, accelerator);
  if (state_->shortcut_error.empty()) return success();
  const std::string refused = state_->shortcut_error;
  take_shortcut(state_, before);
  return make_error(refused);
}

void QuickSavePlugin::on_exit() {
  if (state_->services.shortcut) state_->services.shortcut->unbind();
  state_->window = nullptr;
}

void QuickSavePlugin::invoke(std::string_view operation, Invocation invocation) {
  if (operation == "save") {
    Result<SaveRequest> request = read_request(invocation);
    if (!request) return invocation.responder.reject(request.error());
    return save(state_, std::move(request).value(), invocation.responder);
  }
  if (operation == "listen") return invocation.responder.resolve_json(start_listening(*state_));
  if (operation == "shortcut") return invocation.responder.resolve_json(shortcut_json(*state_));
  if (operation == "set_shortcut") {
    Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
    if (!args) return invocation.responder.reject(args.error());
    Result<std::string> accelerator = args->string("accelerator");
    if (!accelerator) return invocation.responder.reject(accelerator.error());
    // The answer carries why a combination was refused; the old one stays in use.
    if (const Result<void> used = use_shortcut(*accelerator); !used) {
      state_->shortcut_error = used.error();
      const std::string json = shortcut_json(*state_);
      state_->shortcut_error.clear();
      return invocation.responder.resolve_json(json);
    }
    return invocation.responder.resolve_json(shortcut_json(*state_));
  }
  invocation.responder.reject("quick_save has no operation " + std::string(operation));
}

}  // namespace kelvarn
