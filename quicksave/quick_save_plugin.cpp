#include "quicksave/quick_save_plugin.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clipboard_reader.h"
#include "platform/global_shortcut.h"
#include "platform/notifier.h"
#include "quicksave/item_saver.h"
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

using Clock = std::chrono::steady_clock;
using StatePtr = std::shared_ptr<QuickSavePlugin::State>;

// Copies shorter than this finish before a progress bar would be worth drawing.
constexpr auto kProgressDelay = std::chrono::seconds(1);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

struct Request {
  SaveDestination where;
  std::string holster;
};

// The holster's image format, when the page sends one; without it the image stays a PNG.
Result<void> read_image_format(const PluginArgs& args, SaveDestination& where) {
  Result<std::optional<std::string>> format = args.optional_string("imageFormat");
  if (!format) return make_error(format.error());
  if (!*format) return success();
  Result<ImageFormat> parsed = parse_image_format(**format);
  if (!parsed) return make_error(parsed.error());
  Result<double> quality = args.number("imageQuality");
  if (!quality) return make_error(quality.error());
  if (!(*quality >= 1 && *quality <= 100) || *quality != static_cast<int>(*quality)) {
    return make_error("The quality must be 1 to 100");
  }
  where.image_format = *parsed;
  where.image_quality = static_cast<int>(*quality);
  return success();
}

Result<Request> read_request(const Invocation& invocation) {
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return make_error(args.error());
  Request request;
  for (auto [key, target] :
       {std::pair{"folderPath", &request.where.folder}, std::pair{"holsterName", &request.holster},
        std::pair{"imageName", &request.where.image_name},
        std::pair{"noteName", &request.where.note_name}}) {
    Result<std::string> value = args->string(key);
    if (!value) return make_error(value.error());
    *target = std::move(value).value();
  }
  if (Result<void> format = read_image_format(*args, request.where); !format) {
    return make_error(format.error());
  }
  return request;
}

std::string json_strings(const std::vector<std::string>& texts) {
  std::vector<std::string> items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.push_back(json_quote(text));
  return json_array(items);
}

std::string kind_name(SavedKind kind) {
  switch (kind) {
    case SavedKind::Image:
      return "image";
    case SavedKind::Text:
      return "text";
    case SavedKind::Files:
      return "files";
  }
  return "image";
}

std::string saved_json(const SavedItem& saved, const std::string& message) {
  return "{\"kind\":" + json_quote(kind_name(saved.kind)) +
         ",\"names\":" + json_strings(saved.names) +
         ",\"failures\":" + json_strings(saved.failures) + ",\"message\":" + json_quote(message) +
         "}";
}

std::string shortcut_json(const QuickSavePlugin::State& state) {
  const std::string label =
      state.services.shortcut ? state.services.shortcut->label(state.accelerator) : std::string();
  std::string error = state.shortcut_error;
  if (!state.services.shortcut) error = "Global shortcuts are not available in this session";
  return "{\"accelerator\":" + json_quote(state.accelerator) + ",\"label\":" + json_quote(label) +
         ",\"error\":" + (error.empty() ? std::string("null") : json_quote(error)) + "}";
}

// Progress from the copying thread, thinned out and handed to the main loop for the page.
CopyOptions progress_reporter(const StatePtr& state) {
  struct Pace {
    Clock::time_point started = Clock::now();
    Clock::time_point last{};
  };
  auto pace = std::make_shared<Pace>();
  CopyOptions options;
  options.on_progress = [state, pace](const CopyProgress& progress) {
    const Clock::time_point now = Clock::now();
    if (now - pace->started < kProgressDelay || now - pace->last < kProgressInterval) return;
    pace->last = now;
    const std::string detail = "{\"bytesDone\":" + std::to_string(progress.bytes_done) +
                               ",\"bytesTotal\":" + std::to_string(progress.bytes_total) + "}";
    state->services.post_to_main_loop([state, detail] {
      if (state->window) state->window->send_page_event("kelvarn:quick-save-progress", detail);
    });
  };
  return options;
}

void finish(const StatePtr& state, const Request& request, Result<SavedItem> saved,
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

// The clipboard is read on the main loop; writing and copying happen on a thread of their own,
// so that a large copy never holds up the panel.
void save(const StatePtr& state, Request request, Responder responder) {
  if (state->services.clipboard == nullptr) return responder.reject("There is no clipboard");
  state->services.clipboard->read_item(
      [state, request = std::move(request), responder](Result<ClipboardItem> item) mutable {
        if (!item) return responder.reject(item.error());
        std::thread([state, request = std::move(request), responder,
                     item = std::move(item).value()]() mutable {
          Result<SavedItem> saved = make_error("The save did not run");
          try {
            saved = save_clipboard_item(item, request.where, progress_reporter(state));
          } catch (const std::exception& e) {
            saved = make_error(std::string("The save failed: ") + e.what());
          }
          state->services.post_to_main_loop(
              [state, request = std::move(request), responder, saved = std::move(saved)]() mutable {
                finish(state, request, std::move(saved), responder);
              });
        }).detach();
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
    Result<Request> request = read_request(invocation);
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
