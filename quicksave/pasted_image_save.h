#pragma once

// A pasted image the host holds, saved as the save dialog asks: under the typed name, in the
// holster's format, never replacing a file unasked (see commands/exclusive_save.h). The page
// names the image by the number it was given with it instead of sending the file back: for a 4K
// picture that is a text of tens of megabytes to pass over and read, and the pixels for a JPEG or
// WebP are already here.

#include <string>

#include "commands/exclusive_save.h"
#include "commands/format_save.h"
#include "common/result.h"
#include "platform/clipboard_image.h"
#include "shell/plugin_args.h"

namespace kelvarn {

struct PastedImageSave {
  std::string folder;
  std::string filename;  // as typed; the format's extension is added unless it is there
  OnExisting on_existing = OnExisting::Ask;
  ImageFormat format = ImageFormat::Png;
  int quality = 90;  // 1..100, for JPEG and WebP
};

// {folderPath, filename, onExisting, format, quality}, read as save_image_as reads them.
Result<PastedImageSave> read_pasted_image_save(const PluginArgs& args);

// PNG writes the file the page was shown; JPEG and WebP encode the pixels at hand.
Result<ExclusiveSaveOutcome> save_pasted_image(const ClipboardImage& image,
                                               const PastedImageSave& request);

}  // namespace kelvarn
