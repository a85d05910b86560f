#pragma once

// Defaults for the engine's own options, which its web process takes from the environment it
// inherits. Kept free of toolkit headers so the program's entry can call it.

namespace kelvarn {

// Chooses, for the engine's web process:
// - no last optimising tier for scripts: the panel's scripts are short event handlers, that tier
//   brought them nothing measurable, and the code and data it compiled kept growing the process
//   for most of an hour of use;
// - painting on the CPU: the panel is small, so its pages paint as fast there, and where the GL
//   is a software one (no graphics driver), painting through it held well over a hundred
//   megabytes more and kept growing with use.
// A value already in the environment wins. Call before any thread starts.
void choose_engine_options();

}  // namespace kelvarn
