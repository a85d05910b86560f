#pragma once

// What the page is told about an item before it is saved.

#include <cstdint>
#include <span>
#include <string>

#include "platform/clipboard_item.h"
#include "quicksave/tree_count.h"

namespace kelvarn {

// {kind: "files", id, files: [{name, isFolder}]}: what a copy would bring. Only each source
// itself is examined now (a link as what it leads to); what folders hold is counted apart.
std::string files_json(const ClipboardFiles& files, std::uint64_t id);

// {files: [{bytes, complete}], totalBytes, complete}: the counts in the sources' order; complete
// is false where there is more than bytes.
std::string counts_json(const std::vector<SourceCount>& counts);

// {kind: "image", id, png}: the image held under id, with the base64 text of its PNG file.
std::string image_json(std::uint64_t id, std::span<const std::uint8_t> png);
// {kind: "text", text}
std::string text_json(const ClipboardText& text);

}  // namespace kelvarn
