#pragma once

// Turns what an X11 clipboard owner sent for an image target into RGBA8 pixels. Free of GTK so
// that it can be tested without a display; GdkPixbuf serves the formats the codec does not.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/clipboard_reader.h"

namespace kelvarn {

// FromBytes: a target that does not name the format (a web browser's dragged picture comes as
// application/octet-stream); the bytes' own signature says which format they are in.
enum class ClipboardImageKind { Png, Bmp, Pixbuf, FromBytes };

struct ClipboardImageTarget {
  std::string name;  // the X11 target, e.g. "image/png"
  ClipboardImageKind kind = ClipboardImageKind::Png;
};

// The format the bytes' signature names (PNG, BMP, JPEG, GIF, WebP or TIFF), as the target to
// decode them as; nullopt when they start like none of these.
std::optional<ClipboardImageTarget> image_target_of_bytes(std::span<const std::uint8_t> bytes);

// Whether the bytes start with the PNG file signature.
bool has_png_signature(std::span<const std::uint8_t> bytes);

// The MIME types GdkPixbuf can read on this machine.
std::vector<std::string> pixbuf_readable_types();

// The target to ask for: image/png, else image/bmp (or one of its other names), else the first
// offered target that GdkPixbuf can read (in the owner's order). nullopt when no image is offered.
std::optional<ClipboardImageTarget> pick_image_target(std::span<const std::string> offered,
                                                      std::span<const std::string> readable);

// How an image/png entry that does not hold a PNG file is refused.
inline constexpr std::string_view kPngEntryNotPng = "The clipboard's PNG entry is not a PNG file";

// Decodes the owner's bytes for the target. An entry that is present but not a picture of its
// kind is a failure: some owners answer an image request with text. A FromBytes target is
// decoded as what image_target_of_bytes finds, never as what its name says.
Result<ClipboardImage> decode_clipboard_image(const ClipboardImageTarget& target,
                                              std::span<const std::uint8_t> bytes,
                                              PixelNeed need = PixelNeed::Always);

}  // namespace kelvarn
