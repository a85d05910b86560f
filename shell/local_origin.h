#pragma once

// The page's own origin: the embedded files served under kelvarn://localhost/.

#include <string>
#include <string_view>

namespace kelvarn {

inline constexpr std::string_view kLocalScheme = "kelvarn";
inline constexpr std::string_view kLocalHost = "localhost";

// True for kelvarn://localhost and anything below it; false for look-alikes such as
// kelvarn://localhost.example/ or kelvarn://localhost@example/.
bool is_local_page_uri(std::string_view uri);

// Where the page may navigate: the local origin, and the empty page a new view starts with.
bool is_allowed_navigation(std::string_view uri);

// The address of a configured page ("index.html", "/index.html") under the local origin.
std::string local_page_url(std::string_view page);

// Rules for the web view's content blocker: every load is blocked except the local origin and
// the page's own in-memory data (data:, blob:, about:).
std::string local_only_content_rules();

}  // namespace kelvarn
