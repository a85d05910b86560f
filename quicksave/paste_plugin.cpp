#include "quicksave/paste_plugin.h"

#include <cmath>
#include <exception>
#include <utility>

#include "commands/clipboard_command.h"
#include "platform/clipboard_reader.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"
#include "quicksave/background_save.h"
#include "quicksave/held_items.h"
#include "quicksave/item_json.h"
#include "quicksave/pasted_image_save.h"
#include "quicksave/save_request.h"
#include "quicksave/saved_files.h"
#include "quicksave/saved_message.h"
#include "quicksave/tree_count.h"
#include "shell/plugin_args.h"
#include "shell/window.h"

namespace kelvarn {

struct PastePlugin::State {
  PasteServices services;
  Window* window = nullptr;
  HeldItems held;
  SavedFiles saved_files;
  // The image of the last Ctrl+V, held for its save dialog: one at a time, as the panel shows
  // one dialog at a time.
  std::optional<std::uint64_t> pasted_image;
};

namespace {

using StatePtr = std::shared_ptr<PastePlugin::State>;

constexpr std::string_view kCannotDrop = "Only files, images and text can be dropped on a holster";
constexpr std::string_view kNotHeld = "That item is gone: paste or drop it again";
constexpr std::string_view kNotAnImage = "That item is not an image";
constexpr std::string_view kNotFiles = "That item is not a list of files";

// Ids travel as JSON numbers: whole and small enough to be exact in a double.
Result<std::uint64_t> read_id(const PluginArgs& args, std::string_view key = "id") {
  Result<double> id = args.number(key);
  if (!id) return make_error(id.error());
  if (!(*id >= 1 && *id <= 9007199254740992.0) || std::floor(*id) != *id) {
    return make_error(std::string(kNotHeld));
  }
  return static_cast<std::uint64_t>(*id);
}

std::string point_json(PastePoint point) {
  // A point from the toolkit is always finite; anything else would not be JSON.
  const auto number = [](double value) {
    return std::isfinite(value) ? std::to_string(value) : std::string("0");
  };
  return "\"x\":" + number(point.x) + ",\"y\":" + number(point.y);
}

const char* kind_name(const ClipboardItem& item) {
  if (std::holds_alternative<ClipboardImage>(item)) return "image";
  if (std::holds_alternative<ClipboardText>(item)) return "text";
  return "files";
}

// Nothing there, or nothing that could be asked: null, as for an empty clipboard. An image over
// the size limit says so, any other image that cannot be taken is damaged (as Ctrl+V has always
// said), and what was wrong with copied files or text is told as the reader tells it.
void answer_failed_read(const Error& error, Responder& responder) {
  if (error.code == ErrorCode::unusable_item) return responder.reject(error.text);
  switch (clipboard_failure(error.code)) {
    case ClipboardFailure::NothingToTake:
      return responder.resolve_null();
    case ClipboardFailure::TooLarge:
      return responder.reject(std::string(kClipboardImageTooLarge));
    case ClipboardFailure::Damaged:
      return responder.reject(std::string(kClipboardImageDamaged));
  }
}

// The image is held for the dialog's save, with the PNG the page is shown: the owner's own file,
// or one made now, so that a PNG save writes what the preview showed.
void answer_image(const StatePtr& state, ClipboardImage image, Responder& responder) {
  if (image.png.empty()) {
    Result<std::vector<std::uint8_t>> png = encode_clipboard_pixels(image);
    if (!png) return responder.reject(png.error());
    image.png = std::move(png).value();
  }
  const std::uint64_t id = state->held.hold(std::move(image));
  state->pasted_image = id;
  const auto* held = std::get_if<ClipboardImage>(state->held.find(id));
  responder.resolve_json(image_json(id, held->png));
}

void answer_read(const StatePtr& state, Result<ClipboardItem> item, Responder responder) {
  if (!item) return answer_failed_read(item.failure(), responder);
  if (auto* files = std::get_if<ClipboardFiles>(&*item)) {
    const std::uint64_t id = state->held.hold(ClipboardFiles{*files});
    return responder.resolve_json(files_json(*files, id));
  }
  if (auto* text = std::get_if<ClipboardText>(&*item)) {
    return responder.resolve_json(text_json(*text));
  }
  answer_image(state, std::move(std::get<ClipboardImage>(*item)), responder);
}

// A new paste ends whatever the last one's dialog was: its image is let go even if the page
// never said so.
void forget_pasted_image(const StatePtr& state) {
  if (state->pasted_image) state->held.forget(*state->pasted_image);
  state->pasted_image.reset();
}

void read(const StatePtr& state, Responder responder) {
  forget_pasted_image(state);
  if (state->services.clipboard == nullptr) return responder.resolve_null();
  state->services.clipboard->read_item([state, responder](Result<ClipboardItem> item) mutable {
    try {
      answer_read(state, std::move(item), responder);
    } catch (const std::exception& e) {
      responder.reject(std::string("The clipboard cannot be read: ") + e.what());
    }
  });
}

void save(const StatePtr& state, const PluginArgs& args, Responder responder) {
  Result<std::uint64_t> id = read_id(args);
  if (!id) return responder.reject(id.error());
  Result<SaveRequest> request = read_save_request(args);
  if (!request) return responder.reject(request.error());
  std::optional<ClipboardItem> item = state->held.take(*id);
  if (!item) return responder.reject(std::string(kNotHeld));
  const std::string holster = request->holster;
  const std::string folder = request->where.folder;
  save_in_background(
      BackgroundSave{state->services.post_to_main_loop, [state] { return state->window; },
                     state->services.clipboard},
      std::move(*item), std::move(request->where),
      [state, holster, folder, responder](Result<SavedItem> saved) mutable {
        if (!saved) return responder.reject(saved.error());
        // One file can be dragged out of the message: the page names it by its number.
        std::optional<std::uint64_t> file;
        if (saved->names.size() == 1 && saved->folders == 0) {
          file = state->saved_files.remember(path_in_folder(folder, saved->names.front()));
        }
        responder.resolve_json(saved_json(*saved, saved_message(*saved, holster), file));
      });
}

// What the copied files hold, counted on a thread of its own within the listing's bounds: a
// folder as large as the whole system is not walked to its end, and the panel goes on meanwhile.
void count(const StatePtr& state, const PluginArgs& args, Responder& responder) {
  Result<std::uint64_t> id = read_id(args);
  if (!id) return responder.reject(id.error());
  std::shared_ptr<const ClipboardItem> item = state->held.share(*id);
  if (item == nullptr) return responder.reject(std::string(kNotHeld));
  if (!std::holds_alternative<ClipboardFiles>(*item)) {
    return responder.reject(std::string(kNotFiles));
  }
  run_in_background<std::string>(
      state->services.post_to_main_loop,
      [item, bounds = listing_bounds()]() -> Result<std::string> {
        return counts_json(count_sources(std::get<ClipboardFiles>(*item).paths, bounds));
      },
      [responder](Result<std::string> counted) mutable {
        if (!counted) return responder.reject(counted.error());
        responder.resolve_json(*counted);
      });
}

// The dialog's save of a pasted image: a name that is taken keeps the image for the question's
// answer, and so does a failure, until the dialog is closed (forget) or the next paste. Encoding
// a large picture takes seconds, so it runs on a thread of its own.
void save_image(const StatePtr& state, const PluginArgs& args, Responder& responder) {
  Result<std::uint64_t> id = read_id(args);
  if (!id) return responder.reject(id.error());
  Result<PastedImageSave> request = read_pasted_image_save(args);
  if (!request) return responder.reject(request.error());
  std::shared_ptr<const ClipboardItem> item = state->held.share(*id);
  if (item == nullptr) return responder.reject(std::string(kNotHeld));
  if (!std::holds_alternative<ClipboardImage>(*item)) {
    return responder.reject(std::string(kNotAnImage));
  }
  run_in_background<ExclusiveSaveOutcome>(
      state->services.post_to_main_loop,
      [item, request = std::move(request).value()] {
        return save_pasted_image(std::get<ClipboardImage>(*item), request);
      },
      [state, id = *id, responder](Result<ExclusiveSaveOutcome> outcome) mutable {
        if (!outcome) return responder.reject(outcome.error());
        if (!outcome->saved.empty()) state->held.forget(id);
        responder.resolve_json(exclusive_save_json(*outcome));
      });
}

// The file a save answered with by its number, else the path the page gives.
Result<std::string> file_to_drag(const StatePtr& state, const PluginArgs& args) {
  Result<std::optional<std::string>> path = args.optional_string("path");
  if (!path) return make_error(path.error());
  if (*path) return std::move(**path);
  Result<std::uint64_t> id = read_id(args, "saved");
  if (!id) return make_error(id.error());
  const std::string* saved = state->saved_files.path(*id);
  if (saved == nullptr) return make_error("That file is no longer known: save it again");
  return *saved;
}

// Only a file the program can name: a regular file given by its absolute path.
Result<void> drag_file(const StatePtr& state, const PluginArgs& args) {
  Result<std::string> path = file_to_drag(state, args);
  if (!path) return make_error(path.error());
  if (!state->services.drag_file) return make_error("Dragging files out is not available here");
  if (!is_absolute_path(*path) || followed_path_kind(*path) != PathKind::File) {
    return make_error("The file " + *path + " is no longer there");
  }
  return state->services.drag_file(*path);
}

}  // namespace

PastePlugin::PastePlugin(PasteServices services)
    : state_(std::make_shared<State>(State{std::move(services), nullptr, {}, {}, std::nullopt})) {}

PastePlugin::~PastePlugin() {
  on_exit();
}

void PastePlugin::attach(Window* window) {
  state_->window = window;
}

void PastePlugin::on_exit() {
  state_->window = nullptr;
}

void PastePlugin::drop_over(std::optional<PastePoint> point) {
  if (state_->window == nullptr) return;
  state_->window->send_page_event("kelvarn:drop-over",
                                  point ? "{" + point_json(*point) + "}" : std::string("null"));
}

void PastePlugin::dropped(PastePoint point, Result<ClipboardItem> item) {
  if (state_->window == nullptr) return;
  std::string detail = "{" + point_json(point) + ",";
  if (item) {
    const char* kind = kind_name(*item);
    detail += "\"id\":" + std::to_string(state_->held.hold(std::move(item).value())) +
              ",\"kind\":\"" + kind + "\"}";
  } else {
    detail += "\"error\":\"" + std::string(kCannotDrop) + "\"}";
  }
  state_->window->send_page_event("kelvarn:dropped", detail);
}

void PastePlugin::invoke(std::string_view operation, Invocation invocation) {
  Responder& responder = invocation.responder;
  if (operation == "read") return read(state_, responder);
  if (operation != "save" && operation != "save_image" && operation != "forget" &&
      operation != "count" && operation != "drag_file") {
    return responder.reject("paste has no operation " + std::string(operation));
  }
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return responder.reject(args.error());
  if (operation == "save") return save(state_, *args, responder);
  if (operation == "count") return count(state_, *args, responder);
  if (operation == "save_image") {
    try {
      return save_image(state_, *args, responder);
    } catch (const std::exception& e) {
      return responder.reject(std::string("The image cannot be saved: ") + e.what());
    }
  }
  if (operation == "forget") {
    Result<std::uint64_t> id = read_id(*args);
    if (!id) return responder.reject(id.error());
    state_->held.forget(*id);
    return responder.resolve_null();
  }
  const Result<void> started = drag_file(state_, *args);
  if (!started) return responder.reject(started.error());
  responder.resolve_null();
}

}  // namespace kelvarn
