#include "shell/web_origin.h"

#include "shell/asset_catalog.h"

namespace kelvarn {

namespace {

// What follows the origin in a uri of its own: nothing, a path, a query or a fragment. A port,
// user information or a longer host name fails.
std::optional<std::string_view> rest_after_origin(std::string_view uri) {
  if (!uri.starts_with(kWebOrigin)) return std::nullopt;
  const std::string_view rest = uri.substr(kWebOrigin.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  return rest;
}

}  // namespace

bool is_web_origin_uri(std::string_view uri) {
  return rest_after_origin(uri).has_value();
}

bool is_allowed_web_navigation(std::string_view uri) {
  return is_web_origin_uri(uri) || uri == "about:blank";
}

std::optional<std::string> web_request_path(std::string_view uri) {
  const auto rest = rest_after_origin(uri);
  if (!rest) return std::nullopt;
  return request_path_from_uri_path(*rest);
}

std::string web_page_url(std::string_view page) {
  while (page.starts_with('/')) page.remove_prefix(1);
  return std::string(kWebOrigin) + "/" + std::string(page);
}

}  // namespace kelvarn
