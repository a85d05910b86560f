#pragma once

// Which plug-in operations ("plugin:<name>|<operation>") a page may invoke, from which window.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarn {

struct AccessGrant {
  bool local_pages_only = true;
  std::vector<std::string> window_patterns;  // globs over window labels: '*' and '?'
};

// Where a call comes from: the label of the calling window ("" if none) and whether the page
// was served from the embedded files.
struct CallOrigin {
  std::string window_label;
  bool local_page = false;
};

class AccessList {
 public:
  void grant(std::string operation, AccessGrant grant);

  // Names are compared exactly, letter case included; an unknown name is refused.
  bool allows(std::string_view operation, const CallOrigin& origin) const;

  std::size_t size() const { return grants_.size(); }
  std::vector<std::string> operations() const;

 private:
  std::map<std::string, std::vector<AccessGrant>, std::less<>> grants_;
};

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace kelvarn
