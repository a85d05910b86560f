#pragma once

// Reserving the screen edge the panel stands against, as docks do: the values of the window
// manager's _NET_WM_STRUT_PARTIAL, worked out from the window's frame and the monitors, all in
// physical pixels. Struts count from the edges of the whole screen (the union of the monitors).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/window.h"

namespace kelvarn {

// left, right, top, bottom, left_start_y, left_end_y, right_start_y, right_end_y, top_start_x,
// top_end_x, bottom_start_x, bottom_end_x
using StrutPartial = std::array<std::int64_t, 12>;

// The strip from the panel's inner side to the left or right edge of its monitor, whichever
// edge its middle is nearer, over the rows it covers. nullopt when it stands on no monitor, or
// when another monitor lies beyond that edge beside it: a strut counts from the screen's edge and
// would take that whole monitor's strip too.
std::optional<StrutPartial> edge_strut(PhysicalPosition position, PhysicalSize size,
                                       const std::vector<Monitor>& monitors);

}  // namespace kelvarn
