#pragma once

// Where a save goes, as the page names it: {folderPath, holsterName, imageName, noteName}, and
// optionally the holster's {imageFormat, imageQuality} (a PNG without them).

#include <string>

#include "common/result.h"
#include "quicksave/item_saver.h"
#include "shell/plugin_args.h"

namespace kelvarn {

struct SaveRequest {
  SaveDestination where;
  std::string holster;  // the holster's name, for the message
};

Result<SaveRequest> read_save_request(const PluginArgs& args);

}  // namespace kelvarn
