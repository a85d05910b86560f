#pragma once

// Decompresses one Brotli stream (RFC 7932) held in memory.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace kelvarn {

// Fails on a damaged or truncated stream, on trailing bytes, and when the output would pass
// max_size (a bound against decompression bombs).
Result<std::string> brotli_inflate(std::span<const std::uint8_t> compressed, std::size_t max_size);

}  // namespace kelvarn
