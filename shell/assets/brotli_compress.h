#pragma once

// Brotli compression at the strongest setting, for files embedded when the program is built.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

Result<std::vector<std::uint8_t>> brotli_compress(std::string_view data);

}  // namespace kelvarn
