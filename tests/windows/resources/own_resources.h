#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"

namespace kelvarn::windows_test {

// The bytes of a resource of this executable, as the loader maps them; they live as long as the
// process. `type` and `id` are integer resource names (RT_ICON, 32512, ...).
Result<std::span<const std::uint8_t>> own_resource(std::uint16_t type, std::uint16_t id);

}  // namespace kelvarn::windows_test
