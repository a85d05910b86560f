#pragma once

// Saves the one clipboard item into a folder: an image as a PNG, text as a .txt file, copied
// files under their own names; always under free names, never replacing anything.

#include <cstddef>
#include <string>
#include <vector>

#include "commands/format_save.h"
#include "common/result.h"
#include "platform/clipboard_item.h"
#include "quicksave/file_copy.h"

namespace kelvarn {

struct SaveDestination {
  std::string folder;
  std::string image_name;  // without extension, e.g. "screenshot-2026-12-16-213005"
  std::string note_name;   // without extension, e.g. "note-2026-12-16-213005"
  ImageFormat image_format = ImageFormat::Png;  // the holster's; PNG keeps the image as it came
  int image_quality = 90;                       // 1..100, for JPEG and WebP
};

enum class SavedKind { Image, Text, Files };

struct SavedItem {
  SavedKind kind = SavedKind::Image;
  std::vector<std::string> names;     // the names taken in the folder
  std::vector<std::string> failures;  // files only: what could not be copied, "name: reason"
  std::size_t folders = 0;            // files only: how many of the names are folders
  bool cancelled = false;             // files only: the copy was stopped; names may be empty
  bool moved = false;                 // files only: they were cut, and moved rather than copied
};

// A missing folder, or one that is not a folder, is refused before anything is written. Files
// that all fail to copy are an error naming them; some failing is a success with failures; a
// cancelled copy is a success with what was copied before. Files that were cut are moved.
Result<SavedItem> save_clipboard_item(const ClipboardItem& item, const SaveDestination& where,
                                      const CopyOptions& copy_options = {});

}  // namespace kelvarn
