#pragma once

// Starting the toolkit. Kept free of toolkit headers so the program's entry can call it.

#include "common/result.h"

namespace kelvarn {

// X11 only (Wayland lets no program place its own window), the program's name and class, then
// GTK itself. Fails when no display can be opened.
Result<void> init_toolkit(int& argc, char**& argv);

}  // namespace kelvarn
