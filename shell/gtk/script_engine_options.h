#pragma once

// Options for the engine's script runtime. Kept free of toolkit headers so the program's entry
// can call it.

namespace kelvarn {

// Leaves out the script engine's last optimising tier in the web process. The panel's scripts are
// short event handlers: that tier brought them nothing measurable, while the code and data it
// compiled kept growing the web process for most of an hour of use. A value already in the
// environment wins. Call before any thread starts: the web process takes the option from the
// environment it inherits.
void limit_script_engine_tiers();

}  // namespace kelvarn
