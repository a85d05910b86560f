#pragma once

// What the page is told about an item before it is saved.

#include <cstdint>
#include <span>
#include <string>

#include "platform/clipboard_item.h"

namespace kelvarn {

// {kind: "files", id, files: [{name, bytes, isFolder}], totalBytes}: what a copy would bring,
// read from the disk now. A source that cannot be read counts 0 bytes.
std::string files_json(const ClipboardFiles& files, std::uint64_t id);

// {kind: "image", id, png}: the image held under id, with the base64 text of its PNG file.
std::string image_json(std::uint64_t id, std::span<const std::uint8_t> png);
// {kind: "text", text}
std::string text_json(const ClipboardText& text);

}  // namespace kelvarn
