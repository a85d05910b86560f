#include "quicksave/item_json.h"

#include <vector>

#include "codec/base64.h"
#include "platform/path_probe.h"
#include "quicksave/file_copy.h"
#include "shell/json_text.h"

namespace kelvarn {
namespace {

const char* json_bool(bool value) {
  return value ? "true" : "false";
}

}  // namespace

std::string files_json(const ClipboardFiles& files, std::uint64_t id) {
  std::vector<std::string> entries;
  entries.reserve(files.paths.size());
  for (const std::string& path : files.paths) {
    const bool folder = followed_path_kind(path) == PathKind::Folder;
    entries.push_back("{\"name\":" + json_quote(entry_name(path)) +
                      ",\"isFolder\":" + json_bool(folder) + "}");
  }
  return "{\"kind\":\"files\",\"id\":" + std::to_string(id) + ",\"files\":" + json_array(entries) +
         ",\"cut\":" + json_bool(files.cut) + "}";
}

std::string counts_json(const std::vector<SourceCount>& counts) {
  std::vector<std::string> entries;
  entries.reserve(counts.size());
  std::uint64_t total = 0;
  bool complete = true;
  for (const SourceCount& count : counts) {
    total += count.bytes;
    complete = complete && count.complete;
    entries.push_back("{\"bytes\":" + std::to_string(count.bytes) +
                      ",\"complete\":" + json_bool(count.complete) + "}");
  }
  return "{\"files\":" + json_array(entries) + ",\"totalBytes\":" + std::to_string(total) +
         ",\"complete\":" + json_bool(complete) + "}";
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
