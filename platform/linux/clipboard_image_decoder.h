#pragma once

// Turns what an X11 clipboard owner sent for an image target into RGBA8 pixels. Free of GTK so
// that it can be tested without a display; GdkPixbuf serves the formats the codec does not.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/clipboard_reader.h"

namespace kelvarn {

enum class ClipboardImageKind { Png, Bmp, Pixbuf };

struct ClipboardImageTarget {
  std::string name;  // the X11 target, e.g. "image/png"
  ClipboardImageKind kind = ClipboardImageKind::Png;
};

// Whether the bytes start with the PNG file signature.
bool has_png_signature(std::span<const std::uint8_t> bytes);

// The MIME types GdkPixbuf can read on this machine.
std::vector<std::string> pixbuf_readable_types();

// The target to ask for: image/png, else image/bmp, else the first offered target that GdkPixbuf
// can read (in the owner's order). nullopt when no image is offered.
std::optional<ClipboardImageTarget> pick_image_target(std::span<const std::string> offered,
                                                      std::span<const std::string> readable);

// Decodes the owner's bytes for the target. An entry that is present but not a picture of its
// kind is a failure: some owners answer an image request with text.
Result<ClipboardImage> decode_clipboard_image(const ClipboardImageTarget& target,
                                              std::span<const std::uint8_t> bytes,
                                              PixelNeed need = PixelNeed::Always);

}  // namespace kelvarn
