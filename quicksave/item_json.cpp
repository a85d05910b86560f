/*
 * Builds the JSON texts that describe an item to the page before it is saved. File names and
 * clipboard text pass through json_quote, while numbers and base64 are appended as they are.
 */
#include "quicksave/item_json.h"

#include <vector>

#include "codec/base64.h"
#include "platform/path_probe.h"
#include "quicksave/file_copy.h"
#include "shell/json_text.h"

namespace kelvarn {
namespace {

bool is_folder(const std::string& path) {
  // A path that cannot be examined counts as no folder, so a vanished source is still listed, with
  // 0 bytes and isFolder false.
  Result<PathEntry> entry = examine_path(path);
  return entry && entry->kind == PathKind::Folder;
}

}  // namespace

std::string files_json(const ClipboardFiles& files, std::uint64_t id) {
  std::vector<std::string> entries;
  entries.reserve(files.paths.size());
  std::uint64_t total = 0;
  for (const std::string& path : files.paths) {
    const std::uint64_t bytes = tree_size(path);
    total += bytes;
    entries.push_back("{\"name\":" + json_quote(entry_name(path)) +
                      ",\"bytes\":" + std::to_string(bytes) +
                      ",\"isFolder\":" + (is_folder(path) ? "true" : "false") + "}");
  }
  return "{\"kind\":\"files\",\"id\":" + std::to_string(id) + ",\"files\":" + json_array(entries) +
         ",\"totalBytes\":" + std::to_string(total) + "}";
}

std::string image_json(std::uint64_t id, std::span<const std::uint8_t> png) {
  // Base64 needs no escaping: the file's text, by far the largest part, is written in place.
  std::string json = "{\"kind\":\"image\",\"id\":" + std::to_string(id) + ",\"png\":\"";
  // Base64 turns 3,000 bytes into 4,000 characters; the 2 more are the closing quote and brace.
  // Reserving them together spares regrowing and copying a very long string.
  json.reserve(json.size() + base64_encoded_size(png.size()) + 2);
  base64_encode_append(png, json);
  json += "\"}";
  return json;
}

std::string text_json(const ClipboardText& text) {
  return "{\"kind\":\"text\",\"text\":" + json_quote(text.text) + "}";
}

}  // namespace kelvarn
