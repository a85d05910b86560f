#pragma once

// The interface's built files, compiled into the program.

#include <span>

#include "shell/asset_catalog.h"

namespace kelvarn {

std::span<const EmbeddedAsset> embedded_assets();

}  // namespace kelvarn
