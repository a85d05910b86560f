#include "quicksave/quick_save_plugin.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clipboard_reader.h"
#include "platform/clipboard_watcher.h"
#include "platform/global_shortcut.h"
#include "platform/notifier.h"
#include "quicksave/background_save.h"
#include "quicksave/held_items.h"
#include "quicksave/item_saver.h"
#include "quicksave/running_copies.h"
#include "quicksave/save_request.h"
#include "quicksave/saved_message.h"
#include "quicksave/shortcut_answer.h"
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
  // The watch: what it saves, a read in flight (a change meanwhile is read after it), and the
  // items taken that the page has yet to save, by the number it was told.
  WatchFilter watch;
  bool watch_running = false;
  bool watch_reading = false;
  bool watch_changed_while_reading = false;
  HeldItems watched_items;
  // Items the watch took before the page listened, oldest first: handed over when it does.
  std::deque<std::uint64_t> watched_before_listening;
};

namespace {

using StatePtr = std::shared_ptr<QuickSavePlugin::State>;

// Taken items wait for the page only briefly (each is a whole picture); a page that never asks
// (no active holster) must not make them pile up.
constexpr std::uint64_t kMaxWatchedItems = 4;

struct QuickSaveRequest {
  SaveRequest save;
  std::optional<std::uint64_t> watched;  // an item the watch took, in place of a fresh read
};

Result<std::optional<std::uint64_t>> read_watched(const PluginArgs& args) {
  Result<std::optional<std::string>> watched = args.optional_string("watched");
  if (!watched) return make_error(watched.error());
  if (!*watched) return std::optional<std::uint64_t>();
  const std::string& text = **watched;
  std::uint64_t id = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9' || text.size() > 18) {
      return make_error("The copied item \"" + text + "\" is not one the watch took");
    }
    id = id * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return std::optional<std::uint64_t>(id);
}

Result<QuickSaveRequest> read_request(const Invocation& invocation) {
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return make_error(args.error());
  Result<SaveRequest> save = read_save_request(*args);
  if (!save) return make_error(save.error());
  Result<std::optional<std::uint64_t>> watched = read_watched(*args);
  if (!watched) return make_error(watched.error());
  return QuickSaveRequest{std::move(save).value(), *watched};
}

std::string shortcut_json(const QuickSavePlugin::State& state) {
  return shortcut_answer_json(state.services.shortcut, state.accelerator, state.shortcut_error);
}

BackgroundSave background(const StatePtr& state) {
  return BackgroundSave{state->services.post_to_main_loop, [state] { return state->window; },
                        state->services.clipboard};
}

// The desktop is told only where it can be and the user wants it.
Notifier* wanted_notifier(const QuickSavePlugin::State& state) {
  const auto& wanted = state.services.notifications_on;
  if (state.services.notifier == nullptr || (wanted && !wanted())) return nullptr;
  return state.services.notifier;
}

// A failed quick save is told as a saved one is, so a user in another window sees it too.
void fail(const StatePtr& state, const std::string& holster, const std::string& error,
          Responder& responder) {
  responder.reject(error);
  if (Notifier* notifier = wanted_notifier(*state)) {
    notifier->notify_failure(FailureNotice{"Nothing saved to " + holster, error});
  }
}

// A press the page had no active holster for: nothing is read or saved, and the desktop is told
// as of a failed save, since the user may be in another window.
void tell_no_holster(const StatePtr& state, Responder& responder) {
  responder.resolve_json("null");
  if (Notifier* notifier = wanted_notifier(*state)) {
    notifier->notify_failure(FailureNotice{"Nothing saved", "No holster is active"});
  }
}

void finish(const StatePtr& state, const SaveRequest& request, Result<SavedItem> saved,
            Responder responder) {
  if (!saved) return fail(state, request.holster, saved.error(), responder);
  const std::string message = saved_message(*saved, request.holster);
  responder.resolve_json(saved_json(*saved, message));
  // A cancel was the user's own doing, in the panel.
  if (saved->cancelled || saved->names.empty()) return;
  if (Notifier* notifier = wanted_notifier(*state)) {
    std::string body = request.where.folder;
    if (!saved->failures.empty()) {
      body += "\nNot copied: " + std::to_string(saved->failures.size());
    }
    const std::string file = request.where.folder + "/" + saved->names.front();
    notifier->notify(SavedNotice{message, body, request.where.folder, file});
  }
}

// Writing and copying happen on a thread of their own.
void save_item(const StatePtr& state, SaveRequest request, ClipboardItem item,
               Responder responder) {
  SaveDestination where = request.where;
  save_in_background(
      background(state), std::move(item), std::move(where),
      [state, request = std::move(request), responder](Result<SavedItem> saved) mutable {
        finish(state, request, std::move(saved), responder);
      });
}

// The clipboard is read on the main loop; an item the watch took was read when it was copied.
void save(const StatePtr& state, QuickSaveRequest request, Responder responder) {
  const std::string& holster = request.save.holster;
  if (request.watched) {
    std::optional<ClipboardItem> held = state->watched_items.take(*request.watched);
    if (!held) return fail(state, holster, "The copied item is no longer held", responder);
    return save_item(state, std::move(request.save), std::move(*held), responder);
  }
  if (state->services.clipboard == nullptr) {
    return fail(state, holster, "There is no clipboard", responder);
  }
  // Written as it came, a PNG needs no pixels; a conversion decodes the file itself.
  state->services.clipboard->read_item_to_save(
      [state, request = std::move(request.save), responder](Result<ClipboardItem> item) mutable {
        if (!item) return fail(state, request.holster, item.error(), responder);
        save_item(state, std::move(request), std::move(item).value(), responder);
      });
}

// A new item the watch takes is held here and the page asked to save it; the page answers with
// the active holster, as for the shortcut.
void offer_watched(const StatePtr& state, ClipboardItem item) {
  // A cut waits for its paste in the file manager: the watch takes a copy and moves nothing.
  if (auto* files = std::get_if<ClipboardFiles>(&item)) files->cut = false;
  if (!state->watch.take(item)) return;
  const std::uint64_t id = state->watched_items.hold(std::move(item));
  if (id > kMaxWatchedItems) state->watched_items.forget(id - kMaxWatchedItems);
  if (!state->page_listening || state->window == nullptr) {
    auto& waiting = state->watched_before_listening;
    waiting.push_back(id);
    if (waiting.size() > kMaxWatchedItems) waiting.pop_front();
    return;
  }
  state->window->send_page_event("kelvarn:quick-save-requested",
                                 "{\"watched\":" + json_quote(std::to_string(id)) + "}");
}

// One read at a time: a change during a read is read once that one is done, so the newest item
// is always seen and no owner is asked twice at once.
void on_clipboard_change(const StatePtr& state) {
  if (!state->watch_running || state->services.clipboard == nullptr) return;
  if (state->watch_reading) {
    state->watch_changed_while_reading = true;
    return;
  }
  state->watch_reading = true;
  state->services.clipboard->read_item([state](Result<ClipboardItem> item) {
    state->watch_reading = false;
    // Nothing to save (emptied, or an owner that did not answer) is no news for a watch.
    if (item && state->watch_running) offer_watched(state, std::move(item).value());
    if (std::exchange(state->watch_changed_while_reading, false)) on_clipboard_change(state);
  });
}

void tell_page_watching(const QuickSavePlugin::State& state) {
  if (state.window == nullptr) return;
  state.window->send_page_event(
      "kelvarn:clipboard-watch",
      std::string("{\"watching\":") + (state.watch_running ? "true" : "false") + "}");
}

void stop_watching(QuickSavePlugin::State& state) {
  if (state.watch_running && state.services.watcher) state.services.watcher->stop();
  state.watch_running = false;
}

void on_shortcut(const StatePtr& state) {
  if (!state->page_listening || state->window == nullptr) {
    ++state->waiting_presses;
    return;
  }
  state->window->send_page_event("kelvarn:quick-save-requested", "null");
}

// The page hears the shortcut from now on, and takes the presses and the watch's items that
// came before.
std::string start_listening(QuickSavePlugin::State& state) {
  state.page_listening = true;
  const int waiting = std::exchange(state.waiting_presses, 0);
  std::string watched;
  for (const std::uint64_t id : std::exchange(state.watched_before_listening, {})) {
    watched += (watched.empty() ? "" : ",") + json_quote(std::to_string(id));
  }
  return "{\"waiting\":" + std::to_string(waiting) +
         ",\"watching\":" + (state.watch_running ? "true" : "false") + ",\"watched\":[" + watched +
         "]}";
}

void take_shortcut(const StatePtr& state, const std::string& accelerator) {
  state->accelerator = accelerator;
  state->shortcut_error.clear();
  if (!state->services.shortcut) return;
  const Result<void> bound =
      state->services.shortcut->bind(accelerator, [state] { on_shortcut(state); });
  if (!bound) state->shortcut_error = bound.error();
}

// A copy that has ended meanwhile needs no cancel: that is no failure.
void cancel_copy(const Invocation& invocation, Responder& responder) {
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return responder.reject(args.error());
  Result<double> copy = args->number("copy");
  if (!copy) return responder.reject(copy.error());
  if (*copy >= 1 && *copy <= 9007199254740992.0 && std::floor(*copy) == *copy) {
    running_copies().cancel(static_cast<std::uint64_t>(*copy));
  }
  responder.resolve_null();
}

}  // namespace

QuickSavePlugin::QuickSavePlugin(QuickSaveServices services) : state_(std::make_shared<State>()) {
  state_->services = std::move(services);
}

QuickSavePlugin::~QuickSavePlugin() {
  on_exit();
}

void QuickSavePlugin::attach(Window* window, const std::string& accelerator) {
  state_->window = window;
  if (state_->services.shortcut) {
    // The desktop may bind the shortcut, or refuse it, a while after it is asked.
    const std::weak_ptr<State> weak = state_;
    state_->services.shortcut->on_state_change([weak] {
      const StatePtr state = weak.lock();
      if (state && state->window)
        state->window->send_page_event("kelvarn:quick-save-shortcut", "null");
    });
  }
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

Result<void> QuickSavePlugin::use_watch(WatchChoice choice) {
  const bool was_running = state_->watch_running;
  state_->watch.choose(choice);
  if (!choice.on) {
    stop_watching(*state_);
  } else if (!state_->watch_running) {
    if (!state_->services.watcher) {
      state_->watch.choose({});
      return make_error("Watching the clipboard is not available in this session");
    }
    const StatePtr state = state_;
    if (Result<void> started =
            state_->services.watcher->start([state] { on_clipboard_change(state); });
        !started) {
      state_->watch.choose({});
      return started;
    }
    state_->watch_running = true;
  }
  if (was_running != state_->watch_running) tell_page_watching(*state_);
  return success();
}

void QuickSavePlugin::on_exit() {
  if (state_->services.shortcut) state_->services.shortcut->unbind();
  stop_watching(*state_);
  state_->window = nullptr;
}

void QuickSavePlugin::invoke(std::string_view operation, Invocation invocation) {
  if (operation == "save") {
    Result<QuickSaveRequest> request = read_request(invocation);
    if (!request) return invocation.responder.reject(request.error());
    return save(state_, std::move(request).value(), invocation.responder);
  }
  if (operation == "no_holster") return tell_no_holster(state_, invocation.responder);
  if (operation == "listen") return invocation.responder.resolve_json(start_listening(*state_));
  if (operation == "shortcut") return invocation.responder.resolve_json(shortcut_json(*state_));
  if (operation == "cancel") return cancel_copy(invocation, invocation.responder);
  invocation.responder.reject("quick_save has no operation " + std::string(operation));
}

}  // namespace kelvarn
