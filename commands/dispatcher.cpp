#include "commands/dispatcher.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "codec/base64.h"
#include "codec/quality.h"
#include "commands/argument_reader.h"
#include "commands/clipboard_command.h"
#include "commands/exclusive_save.h"
#include "commands/folder_commands.h"
#include "commands/folder_names.h"
#include "commands/format_save.h"
#include "commands/name_template.h"
#include "commands/replace_undo.h"
#include "commands/save_commands.h"
#include "commands/window_commands.h"
#include "shell/json_text.h"

namespace kelvarn {
namespace {

enum class Command {
  GetClipboardImage,
  SaveImageToFolder,
  SaveTextToFolder,
  OpenInExplorer,
  CreateFolderPath,
  PathExists,
  MinimizeWindow,
  CloseWindow,
  TakeClipboardImage,
  SaveImageExclusive,
  SaveTextExclusive,
  SaveImageAs,
  NextFileName,
  UndoReplace,
};

struct CommandName {
  std::string_view name;
  Command command;
};

constexpr std::array<CommandName, 14> kCommands = {{
    {"get_clipboard_image", Command::GetClipboardImage},
    {"save_image_to_folder", Command::SaveImageToFolder},
    {"save_text_to_folder", Command::SaveTextToFolder},
    {"open_in_explorer", Command::OpenInExplorer},
    {"create_folder_path", Command::CreateFolderPath},
    {"path_exists", Command::PathExists},
    {"minimize_window", Command::MinimizeWindow},
    {"close_window", Command::CloseWindow},
    {"take_clipboard_image", Command::TakeClipboardImage},
    {"save_image_exclusive", Command::SaveImageExclusive},
    {"save_text_exclusive", Command::SaveTextExclusive},
    {"save_image_as", Command::SaveImageAs},
    {"next_file_name", Command::NextFileName},
    {"undo_replace", Command::UndoReplace},
}};

// Names match exactly, case included. The result points into the static table, so it stays valid.
const CommandName* find_command(std::string_view name) {
  for (const CommandName& entry : kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// The order of the keys fixes the index of each value: in the save lists values[0] is folderPath,
// values[1] filename, values[2] the content, values[3] onExisting and values[4] format. Moving a
// key means changing the handlers that index it. Numbers and booleans are read separately, because
// read_strings rejects a value that is not a string.
constexpr std::array<std::string_view, 3> kTextKeys = {"folderPath", "filename", "content"};
constexpr std::array<std::string_view, 3> kImageKeys = {"folderPath", "filename", "base64Data"};
constexpr std::array<std::string_view, 4> kExclusiveTextKeys = {"folderPath", "filename", "content",
                                                                "onExisting"};
constexpr std::array<std::string_view, 4> kExclusiveImageKeys = {"folderPath", "filename",
                                                                 "base64Data", "onExisting"};
constexpr std::array<std::string_view, 5> kImageAsKeys = {"folderPath", "filename", "base64Data",
                                                          "onExisting", "format"};
constexpr std::array<std::string_view, 3> kNextNameKeys = {"folderPath", "template", "localTime"};
constexpr std::array<std::string_view, 1> kPathKeys = {"path"};

void answer(Result<void> outcome, Responder& responder) {
  if (outcome) {
    responder.resolve_null();
  } else {
    responder.reject(outcome.error());
  }
}

// Serves both folder saves, which differ in command name, key list and save function. The two key
// arrays must keep the same length, or the conditional that picks one would not compile.
void run_save(Command command, ArgumentReader& reader, Invocation& invocation) {
  const bool text = command == Command::SaveTextToFolder;
  const std::string_view name = text ? "save_text_to_folder" : "save_image_to_folder";
  auto args = reader.read_strings(name, invocation.args_json, text ? kTextKeys : kImageKeys);
  if (!args) return invocation.responder.reject(args.error());
  const std::vector<std::string_view>& values = *args;
  answer(text ? save_text_to_folder(values[0], values[1], values[2])
              : save_image_to_folder(values[0], values[1], values[2]),
         invocation.responder);
}

// Takes the values in the order of the exclusive key lists. The onExisting text is checked before
// the base64 is decoded, so a bad choice costs no decoding.
Result<ExclusiveSaveOutcome> exclusive_save(bool text,
                                            const std::vector<std::string_view>& values) {
  Result<OnExisting> on_existing = parse_on_existing(values[3]);
  if (!on_existing) return make_error(on_existing.error());
  if (text) {
    // The text's bytes are passed on in place from the reader's storage, with no copy and no
    // conversion.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values[2].data());
    return save_exclusive(values[0], values[1], ".txt", {bytes, values[2].size()}, *on_existing);
  }
  Result<std::vector<std::uint8_t>> decoded = base64_decode(values[2]);
  if (!decoded) return make_error(decoded.error());
  return save_exclusive(values[0], values[1], ".png", *decoded, *on_existing);
}

// The saves that never replace a file unasked; see exclusive_save.h.
void run_exclusive_save(Command command, ArgumentReader& reader, Invocation& invocation) {
  const bool text = command == Command::SaveTextExclusive;
  const std::string_view name = text ? "save_text_exclusive" : "save_image_exclusive";
  auto args = reader.read_strings(name, invocation.args_json,
                                  text ? kExclusiveTextKeys : kExclusiveImageKeys);
  if (!args) return invocation.responder.reject(args.error());
  Result<ExclusiveSaveOutcome> outcome = exclusive_save(text, *args);
  if (!outcome) return invocation.responder.reject(outcome.error());
  // A taken name is an outcome, not an error, so it resolves with exists set to true; bad
  // arguments and failed saves reject.
  invocation.responder.resolve_json(exclusive_save_json(*outcome));
}

// The file to write: the PNG decoded from the base64 text, converted if need be.
Result<std::vector<std::uint8_t>> image_bytes(std::string_view base64_data, ImageFormat format,
                                              int quality) {
  Result<std::vector<std::uint8_t>> decoded = base64_decode(base64_data);
  if (!decoded) return make_error(decoded.error());
  return convert_png(std::move(decoded).value(), format, quality);
}

Result<ExclusiveSaveOutcome> image_as(ArgumentReader& reader, const std::string& args_json) {
  constexpr std::string_view name = "save_image_as";
  auto args = reader.read_strings(name, args_json, kImageAsKeys);
  if (!args) return make_error(args.error());
  const std::vector<std::string_view>& values = *args;
  Result<OnExisting> on_existing = parse_on_existing(values[3]);
  if (!on_existing) return make_error(on_existing.error());
  Result<ImageFormat> format = parse_image_format(values[4]);
  if (!format) return make_error(format.error());
  Result<std::int64_t> quality = reader.read_integer(name, "quality");
  if (!quality) return make_error(quality.error());
  if (!is_quality(static_cast<double>(*quality))) return bad_quality();
  Result<std::vector<std::uint8_t>> bytes =
      image_bytes(values[2], *format, static_cast<int>(*quality));
  if (!bytes) return make_error(bytes.error());
  return save_exclusive(values[0], values[1], image_extension(*format, values[1]), *bytes,
                        *on_existing);
}

// An image saved in the holster's format; answers as the exclusive saves do.
void run_save_image_as(ArgumentReader& reader, Invocation& invocation) {
  Result<ExclusiveSaveOutcome> outcome = image_as(reader, invocation.args_json);
  if (!outcome) return invocation.responder.reject(outcome.error());
  invocation.responder.resolve_json(exclusive_save_json(*outcome));
}

// Folders beyond this many entries are not worth a longer wait for a name.
constexpr std::size_t kMaxNamesRead = 100'000;

// Checks all the arguments before touching the folder, then has next_name work out the name from
// the template, the names found, the time and the counter rule. The time is the caller's localTime
// text, not a clock read here.
Result<std::string> next_file_name(ArgumentReader& reader, const std::string& args_json) {
  constexpr std::string_view name = "next_file_name";
  auto args = reader.read_strings(name, args_json, kNextNameKeys);
  if (!args) return make_error(args.error());
  const std::vector<std::string_view>& values = *args;
  Result<std::int64_t> width = reader.read_integer(name, "counterWidth");
  if (!width) return make_error(width.error());
  Result<bool> daily = reader.read_boolean(name, "restartDaily");
  if (!daily) return make_error(daily.error());
  if (*width < 1 || *width > kMaxCounterWidth) {
    return make_error("The counter width must be 1 to " + std::to_string(kMaxCounterWidth));
  }
  Result<NameTemplate> name_template = parse_name_template(values[1]);
  if (!name_template) return make_error(name_template.error());
  Result<LocalTime> now = parse_local_time(values[2]);
  if (!now) return make_error(now.error());
  // Only a template with a counter needs the folder's names; without one the folder is not read
  // and next_name gets an empty list.
  const std::vector<std::string> names =
      name_template->has_counter ? folder_entry_names(std::string(values[0]), kMaxNamesRead)
                                 : std::vector<std::string>{};
  return next_name(*name_template, names, *now, CounterRule{static_cast<int>(*width), *daily});
}

// The name a holster's template gives now, counting the names already in its folder.
void run_next_file_name(ArgumentReader& reader, Invocation& invocation) {
  Result<std::string> next = next_file_name(reader, invocation.args_json);
  if (!next) return invocation.responder.reject(next.error());
  invocation.responder.resolve_json(json_quote(*next));
}

// Undoes a Replace that a save answered with its number: {"restored":"a.png","aside":"a (2).png"}.
void run_undo_replace(ArgumentReader& reader, Invocation& invocation) {
  constexpr std::string_view name = "undo_replace";
  if (auto parsed = reader.read_strings(name, invocation.args_json, {}); !parsed) {
    return invocation.responder.reject(parsed.error());
  }
  Result<std::int64_t> number = reader.read_integer(name, "id");
  if (!number) return invocation.responder.reject(number.error());
  if (*number <= 0) return invocation.responder.reject("Nothing to undo");
  Result<UndoneReplace> undone = undo_replace(static_cast<std::uint64_t>(*number));
  if (!undone) return invocation.responder.reject(undone.error());
  invocation.responder.resolve_json("{\"restored\":" + json_quote(undone->restored) +
                                    ",\"aside\":" + json_quote(undone->aside) + "}");
}

void run_folder_command(const CommandName& entry, ArgumentReader& reader,
                        const CommandServices& services, Invocation& invocation) {
  auto args = reader.read_strings(entry.name, invocation.args_json, kPathKeys);
  if (!args) return invocation.responder.reject(args.error());
  const std::string_view path = (*args)[0];
  // The last branch takes whatever is not one of the first two, so a command newly routed here
  // without its own branch would open the path.
  if (entry.command == Command::PathExists) {
    run_path_exists(path, invocation.responder);
  } else if (entry.command == Command::CreateFolderPath) {
    run_create_folder_path(path, invocation.responder);
  } else {
    run_open_in_explorer(services.file_manager, path, invocation.responder);
  }
}

void run(const CommandName& entry, ArgumentReader& reader, const CommandServices& services,
         Invocation& invocation) {
  switch (entry.command) {
    case Command::GetClipboardImage:
      return get_clipboard_image(services.clipboard, invocation.responder);
    case Command::TakeClipboardImage:
      return take_clipboard_image(services.clipboard, invocation.responder);
    case Command::MinimizeWindow:
      return run_window_command(WindowAction::Minimize, invocation.window,
                                services.post_to_main_loop, invocation.responder);
    case Command::CloseWindow:
      return run_window_command(WindowAction::Close, invocation.window, services.post_to_main_loop,
                                invocation.responder);
    case Command::SaveTextToFolder:
    case Command::SaveImageToFolder:
      return run_save(entry.command, reader, invocation);
    case Command::SaveTextExclusive:
    case Command::SaveImageExclusive:
      return run_exclusive_save(entry.command, reader, invocation);
    case Command::SaveImageAs:
      return run_save_image_as(reader, invocation);
    case Command::NextFileName:
      return run_next_file_name(reader, invocation);
    case Command::UndoReplace:
      return run_undo_replace(reader, invocation);
    case Command::OpenInExplorer:
    case Command::CreateFolderPath:
    case Command::PathExists:
      return run_folder_command(entry, reader, services, invocation);
  }
}

}  // namespace

// Copies of the dispatcher share this one reader, so their calls must not overlap: a read_strings
// through one replaces the object and views left by the other.
CommandDispatcher::CommandDispatcher(CommandServices services)
    : services_(std::move(services)), arguments_(std::make_shared<ArgumentReader>()) {}

bool CommandDispatcher::dispatch(Invocation& invocation) {
  const CommandName* entry = find_command(invocation.command);
  if (entry == nullptr) return false;
  // Covers only what is thrown before run returns; work that answers later must catch its own
  // exceptions, as the clipboard answer does.
  try {
    run(*entry, *arguments_, services_, invocation);
  } catch (const std::exception& e) {
    // Out of memory on a huge argument, say: this call fails, the program goes on.
    invocation.responder.reject("The command " + std::string(entry->name) + " failed: " + e.what());
  }
  return true;
}

}  // namespace kelvarn
