#pragma once

namespace kelvarn {

// Whether the X server's input focus is in one of this program's windows. Asked of the server
// rather than the toolkit: while a global shortcut's grab is active the toolkit counts the
// focus as lost, though it has not moved. False without an X11 display.
bool x11_focus_is_ours();

}  // namespace kelvarn
