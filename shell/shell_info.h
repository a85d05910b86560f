#pragma once

namespace kelvarn {

// The version of the webview shell itself, reported to the page by the app plug-in.
inline constexpr const char* kShellVersion = "0.1.0";

}  // namespace kelvarn
