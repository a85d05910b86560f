#pragma once

// Which plug-in operations ("plugin:<name>|<operation>") a page may invoke, from which window, and
// from where the program's own commands (bare names) may be called.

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

  // One grant for all of the program's commands; without one, none may be called.
  void grant_program_commands(AccessGrant grant);
  bool allows_program_commands(const CallOrigin& origin) const;

  std::size_t size() const { return grants_.size(); }
  std::vector<std::string> operations() const;

 private:
  std::map<std::string, std::vector<AccessGrant>, std::less<>> grants_;
  std::vector<AccessGrant> program_command_grants_;
};

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace kelvarn
