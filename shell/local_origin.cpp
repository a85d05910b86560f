#include "shell/local_origin.h"

namespace kelvarn {

namespace {

std::string origin() {
  return std::string(kLocalScheme) + "://" + std::string(kLocalHost);
}

}  // namespace

bool is_local_page_uri(std::string_view uri) {
  const std::string base = origin();
  if (!uri.starts_with(base)) return false;
  const std::string_view rest = uri.substr(base.size());
  // Only the end or a slash may follow the host, so a port or query directly after it is refused.
  return rest.empty() || rest.front() == '/';
}

bool is_allowed_navigation(std::string_view uri) {
  return is_local_page_uri(uri) || uri == "about:blank";
}

std::string local_page_url(std::string_view page) {
  while (page.starts_with('/')) page.remove_prefix(1);
  return origin() + "/" + std::string(page);
}

std::string local_only_content_rules() {
  // The content blocker's patterns have no alternation: one exception per prefix.
  std::string rules = R"([{"trigger":{"url-filter":".*"},"action":{"type":"block"}})";
  for (const std::string& prefix : {"^" + origin() + "/", std::string("^data:"),
                                    std::string("^blob:"), std::string("^about:")}) {
    rules += R"(,{"trigger":{"url-filter":")" + prefix +
             R"("},"action":{"type":"ignore-previous-rules"}})";
  }
  return rules + "]";
}

}  // namespace kelvarn
