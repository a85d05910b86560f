#pragma once

// What the page is told about an item before it is saved.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "platform/clipboard_item.h"

namespace kelvarn {

// {kind: "files", id, files: [{name, bytes, isFolder}], totalBytes}: what a copy would bring,
// read from the disk now. A source that cannot be read counts 0 bytes.
std::string files_json(const ClipboardFiles& files, std::uint64_t id);

// {kind: "image", png} with the PNG's base64 text, or {kind: "text", text}.
Result<std::string> image_json(const ClipboardImage& image);
std::string text_json(const ClipboardText& text);

}  // namespace kelvarn
