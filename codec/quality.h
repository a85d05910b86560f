#pragma once

// The lossy encoders' quality: a whole number from 1 to 100, with one text for any other.

#include <cmath>

#include "common/result.h"

namespace kelvarn {

inline bool is_quality(double quality) {
  return quality >= 1 && quality <= 100 && std::floor(quality) == quality;
}

inline Error bad_quality() {
  return make_error("The quality must be 1 to 100");
}

}  // namespace kelvarn
