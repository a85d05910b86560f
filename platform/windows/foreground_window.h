#pragma once

namespace kelvarn {

// Whether the window the user works in now (the foreground window) is one of this process's.
bool foreground_is_ours();

}  // namespace kelvarn
