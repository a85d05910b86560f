#pragma once

// The page's own origin where the web view loads pages over https only: the embedded files are
// answered for https://kelvarn.localhost/ by the web view's resource-request filter, and no
// request for that name ever leaves the machine (".localhost" names resolve to this machine).

#include <optional>
#include <string>
#include <string_view>

namespace kelvarn {

inline constexpr std::string_view kWebOrigin = "https://kelvarn.localhost";

// True for the origin itself and anything below it; false for look-alikes such as
// https://kelvarn.localhost.example/, https://kelvarn.localhost@example/ or http://.
bool is_web_origin_uri(std::string_view uri);

// Where the page may navigate: its own origin, and the empty page a new view starts with.
bool is_allowed_web_navigation(std::string_view uri);

// The catalog path a request for uri asks for ("/index.html", "/assets/x.js"): query and
// fragment dropped, escapes decoded. Nothing for a uri outside the origin.
std::optional<std::string> web_request_path(std::string_view uri);

// The address of a configured page ("index.html", "/index.html") under the origin.
std::string web_page_url(std::string_view page);

}  // namespace kelvarn
