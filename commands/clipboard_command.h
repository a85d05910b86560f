#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/clipboard_reader.h"
#include "shell/invocation.h"

namespace kelvarn {

// The JSON string (quoted base64 of an RGBA8 PNG) for the image. Fails with "Failed to construct
// image buffer" when the pixels are fewer than width*height*4, or with the encoder's text.
Result<std::string> clipboard_image_json(const ClipboardImage& image);

// A fresh PNG of the image's pixels, for when the owner's own file cannot be kept; the same
// failures as above.
Result<std::vector<std::uint8_t>> encode_clipboard_pixels(const ClipboardImage& image);

// Asks the reader for the image and answers: null when it has none, else the PNG's base64 text.
void get_clipboard_image(ClipboardReader* reader, Responder responder);

// What a failed clipboard read means to the user, by the reader's code: nothing there, or
// nothing that could be asked; an image over the decoders' limit; else an image that is damaged.
enum class ClipboardFailure { NothingToTake, Damaged, TooLarge };
ClipboardFailure clipboard_failure(ErrorCode reader_code);

// The text take_clipboard_image rejects with for an image that cannot be taken.
inline constexpr std::string_view kClipboardImageDamaged = "The clipboard image is damaged";
inline constexpr std::string_view kClipboardImageTooLarge =
    "The clipboard image is too large (over 64 megapixels)";

// As get_clipboard_image, but an image that is there and cannot be taken (damaged, or over the
// decoders' limit) rejects with a text that says so; null still means nothing to take.
void take_clipboard_image(ClipboardReader* reader, Responder responder);

}  // namespace kelvarn
