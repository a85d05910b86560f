#pragma once

#include <string>

#include "common/result.h"
#include "platform/clipboard_reader.h"
#include "shell/invocation.h"

namespace kelvarn {

// The JSON string (quoted base64 of an RGBA8 PNG) for the image. Fails with "Failed to construct
// image buffer" when the pixels are fewer than width*height*4, or with the encoder's text.
Result<std::string> clipboard_image_json(const ClipboardImage& image);

// Asks the reader for the image and answers: null when it has none, else the PNG's base64 text.
void get_clipboard_image(ClipboardReader* reader, Responder responder);

}  // namespace kelvarn
