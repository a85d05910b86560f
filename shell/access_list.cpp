#include "shell/access_list.h"

#include <utility>

namespace kelvarn {
namespace {

bool any_grant_allows(const std::vector<AccessGrant>& grants, const CallOrigin& origin) {
  for (const AccessGrant& grant : grants) {
    if (grant.local_pages_only && !origin.local_page) continue;
    for (const std::string& pattern : grant.window_patterns) {
      if (glob_match(pattern, origin.window_label)) return true;
    }
  }
  return false;
}

}  // namespace

// Grants for the same operation add up, so a later one can widen access but not narrow it.
void AccessList::grant(std::string operation, AccessGrant grant) {
  grants_[std::move(operation)].push_back(std::move(grant));
}

bool AccessList::allows(std::string_view operation, const CallOrigin& origin) const {
  const auto found = grants_.find(operation);
  return found != grants_.end() && any_grant_allows(found->second, origin);
}

void AccessList::grant_program_commands(AccessGrant grant) {
  program_command_grants_.push_back(std::move(grant));
}

bool AccessList::allows_program_commands(const CallOrigin& origin) const {
  return any_grant_allows(program_command_grants_, origin);
}

std::vector<std::string> AccessList::operations() const {
  std::vector<std::string> names;
  names.reserve(grants_.size());
  for (const auto& [name, grants] : grants_) names.push_back(name);
  return names;
}

// Iterative matcher with one backtrack point: linear in practice, no recursion on hostile input.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // The last '*' takes one more character and matching restarts behind it: "*ab" on "aab"
      // fails at the second 'a', resumes there and matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace kelvarn
