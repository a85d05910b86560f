#include "quicksave/item_saver.h"

#include <cstdint>
#include <vector>

#include "commands/clipboard_command.h"
#include "commands/write_failure.h"
#include "platform/free_file.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"
#include "quicksave/file_move.h"

namespace kelvarn {
namespace {

Result<void> usable_folder(const std::string& folder) {
  const PathKind kind = followed_path_kind(folder);
  if (kind == PathKind::Missing) return make_error(folder_gone_text(folder));
  if (kind != PathKind::Folder) return make_error(folder + " is not a folder");
  return success();
}

Result<SavedItem> saved(SavedKind kind, const SaveDestination& where, const std::string& asked,
                        Result<std::string> name) {
  if (!name)
    return make_error(explain_write_failure(where.folder, asked, "Write failed: " + name.error()));
  return SavedItem{kind, {std::move(name).value()}, {}, 0};
}

Result<SavedItem> save_image(const ClipboardImage& image, const SaveDestination& where) {
  const std::string name =
      where.image_name + std::string(image_extension(where.image_format, where.image_name));
  // A screenshot usually arrives as the very PNG a fresh encode would make: written as it came.
  Result<std::vector<std::uint8_t>> png = image.png.empty()
                                              ? encode_clipboard_pixels(image)
                                              : Result<std::vector<std::uint8_t>>(image.png);
  if (!png) return make_error(png.error());
  Result<std::vector<std::uint8_t>> file =
      convert_png(std::move(png).value(), where.image_format, where.image_quality);
  if (!file) return make_error(file.error());
  return saved(SavedKind::Image, where, name, write_new_file(where.folder, name, *file));
}

Result<SavedItem> save_text(const ClipboardText& text, const SaveDestination& where) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.text.data());
  const std::string name = where.note_name + ".txt";
  return saved(SavedKind::Text, where, name,
               write_new_file(where.folder, name, {bytes, text.text.size()}));
}

Result<SavedItem> save_files(const ClipboardFiles& files, const SaveDestination& where,
                             const CopyOptions& options) {
  CopyOutcome outcome = files.cut ? move_into_folder(files.paths, where.folder, options)
                                  : copy_into_folder(files.paths, where.folder, options);
  if (outcome.copied.empty() && !outcome.cancelled) {
    std::string text = files.cut ? "Nothing could be moved:" : "Nothing could be copied:";
    for (const std::string& failure : outcome.failures) text += "\n" + failure;
    return make_error(text);
  }
  SavedItem saved{.kind = SavedKind::Files,
                  .names = std::move(outcome.copied),
                  .failures = std::move(outcome.failures),
                  .folders = 0,
                  .cancelled = outcome.cancelled,
                  .moved = files.cut};
  for (const std::string& name : saved.names) {
    Result<PathEntry> made = examine_path(path_in_folder(where.folder, name));
    if (made && made->kind == PathKind::Folder) ++saved.folders;
  }
  return saved;
}

}  // namespace

Result<SavedItem> save_clipboard_item(const ClipboardItem& item, const SaveDestination& where,
                                      const CopyOptions& copy_options) {
  if (Result<void> folder = usable_folder(where.folder); !folder) return make_error(folder.error());
  if (const auto* image = std::get_if<ClipboardImage>(&item)) return save_image(*image, where);
  if (const auto* text = std::get_if<ClipboardText>(&item)) return save_text(*text, where);
  // std::get throws if the item holds another type, so a type added to ClipboardItem needs its own
  // branch above this line.
  return save_files(std::get<ClipboardFiles>(item), where, copy_options);
}

}  // namespace kelvarn
