#include "quicksave/file_copy.h"

#include <string_view>

#include "common/result.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"
#include "quicksave/tree_copier.h"

namespace kelvarn {
namespace {

std::string_view last_part(std::string_view path) {
  while (!path.empty() && is_path_separator(path.back())) path.remove_suffix(1);
  std::size_t start = path.size();
  while (start > 0 && !is_path_separator(path[start - 1])) --start;
  return path.substr(start);
}

}  // namespace

std::string entry_name(const std::string& path) {
  const std::string_view last = last_part(path);
  if (last != "." && last != "..") return std::string(last);
  Result<std::string> resolved = canonical_path(path);
  return resolved ? std::string(last_part(*resolved)) : std::string();
}

Result<std::string> selected_source(const std::string& path) {
  const std::string_view last = last_part(path);
  Result<PathEntry> entry = examine_path(path);
  if (!entry) return make_error(entry.error());
  if (entry->kind != PathKind::Link && last != "." && last != "..") return path;
  return canonical_path(path);
}

CopyOutcome copy_into_folder(const std::vector<std::string>& sources, const std::string& folder,
                             const CopyOptions& options) {
  // Sources that are refused are never walked: "/.." would be the whole system.
  std::vector<PlannedSource> plan;
  std::uint64_t total = 0;
  for (const std::string& selected : sources) {
    const PlannedSource& planned = plan.emplace_back(plan_source(selected, folder));
    if (planned.source) total += size_within(*planned.source);
  }
  TreeCopier copier(options, total);
  CopyOutcome outcome;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const PlannedSource& planned = plan[i];
    std::vector<std::string> problems;
    Result<std::string> copied = planned.source
                                     ? copier.copy(*planned.source, folder, planned.name, problems)
                                     : make_error(planned.source.error());
    if (copied) {
      outcome.copied.push_back(*copied);
    } else if (!copier.stopped(copied)) {
      outcome.failures.push_back(failure_text(sources[i], planned.name, copied.error()));
    }
    outcome.failures.insert(outcome.failures.end(), problems.begin(), problems.end());
  }
  outcome.cancelled = copier.cancelled();
  return outcome;
}

std::string failure_text(const std::string& selected, const std::string& name,
                         const std::string& reason) {
  return (name.empty() ? selected : name) + ": " + reason;
}

}  // namespace kelvarn
