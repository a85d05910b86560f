#include "quicksave/file_copy.h"

#include <string_view>

#include "common/result.h"
#include "platform/file_content_copy.h"
#include "platform/free_file.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"

namespace kelvarn {
namespace {

std::string join(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path.empty() || !is_path_separator(path.back())) path.push_back(path_separator());
  return path + name;
}

constexpr std::string_view kCancelled = "cancelled";

class Copier {
 public:
  Copier(const CopyOptions& options, std::uint64_t total) : options_(options) {
    progress_.bytes_total = total;
  }

  // Copies source into folder as a new entry named after `name`; failures inside a folder are
  // gathered in problems, and the entry still counts as copied.
  Result<std::string> copy(const std::string& source, const std::string& folder,
                           const std::string& name, std::vector<std::string>& problems) {
    if (cancelled()) return make_error(std::string(kCancelled));
    Result<PathEntry> entry = examine_path(source);
    if (!entry) return make_error(entry.error());
    switch (entry->kind) {
      case PathKind::File:
        return copy_file(source, folder, name);
      case PathKind::Link:
        return copy_link(source, folder, name);
      case PathKind::Folder:
        return copy_folder(source, folder, name, problems);
      default:
        return make_error("not a regular file, folder or link");
    }
  }

  bool cancelled() const { return options_.cancelled != nullptr && options_.cancelled->load(); }

  // A failure that is only the cancel's doing, which the outcome tells as a whole.
  bool stopped(const Result<std::string>& copied) const {
    return !copied && cancelled() && copied.error() == kCancelled;
  }

 private:
  bool advance(std::uint64_t bytes) {
    progress_.bytes_done += bytes;
    if (options_.on_progress) options_.on_progress(progress_);
    return !cancelled();
  }

  Result<std::string> copy_file(const std::string& source, const std::string& folder,
                                const std::string& name) {
    Result<NewFile> target =
        copy_to_new_file(source, folder, [this](std::uint64_t bytes) { return advance(bytes); });
    if (!target) return make_error(target.error());
    // A cancel heard after the last piece still leaves nothing under a name.
    if (cancelled()) return make_error(std::string(kCancelled));
    return target->publish(name);
  }

  static Result<std::string> copy_link(const std::string& source, const std::string& folder,
                                       const std::string& name) {
    Result<std::string> target = link_target(source);
    if (!target) return make_error(target.error());
    return create_new_link(folder, name, *target);
  }

  Result<std::string> copy_folder(const std::string& source, const std::string& folder,
                                  const std::string& name, std::vector<std::string>& problems) {
    Result<std::string> made = create_new_folder(folder, name, {}, kFillingFolderMode);
    if (!made) return made;
    const std::string inside = join(folder, *made);
    Result<std::vector<std::string>> children = folder_names(source);
    if (!children) problems.push_back(name + ": " + children.error());
    for (const std::string& child : children ? *children : std::vector<std::string>{}) {
      std::vector<std::string> nested;
      Result<std::string> copied = copy(join(source, child), inside, child, nested);
      if (!copied && !stopped(copied)) {
        problems.push_back(name + "/" + child + ": " + copied.error());
      }
      for (const std::string& problem : nested) problems.push_back(name + "/" + problem);
      if (cancelled()) break;
    }
    if (Result<void> kept = keep_folder_attributes(source, inside); !kept) {
      problems.push_back(name + ": " + kept.error());
    }
    return made;
  }

  const CopyOptions& options_;
  CopyProgress progress_;
};

std::string_view last_part(std::string_view path) {
  while (!path.empty() && is_path_separator(path.back())) path.remove_suffix(1);
  std::size_t start = path.size();
  while (start > 0 && !is_path_separator(path[start - 1])) --start;
  return path.substr(start);
}

// A link in a folder is itself, with no bytes of its own.
std::uint64_t size_within(const std::string& path) {
  Result<PathEntry> entry = examine_path(path);
  if (!entry || entry->kind != PathKind::Folder) return entry ? entry->bytes : 0;
  std::uint64_t total = 0;
  if (Result<std::vector<std::string>> children = folder_names(path)) {
    for (const std::string& child : *children) total += size_within(join(path, child));
  }
  return total;
}

// Copying a folder into itself would never end: each copy would be found again inside it.
bool holds(const std::string& source, const std::string& folder) {
  Result<std::string> outer = canonical_path(source);
  Result<std::string> inner = canonical_path(folder);
  if (!outer || !inner || !inner->starts_with(*outer)) return false;
  return inner->size() == outer->size() || is_path_separator((*inner)[outer->size()]) ||
         is_path_separator(outer->back());
}

// What a selected entry is copied from, or why it is not copied at all.
Result<std::string> copied_source(const std::string& selected, const std::string& name,
                                  const std::string& folder) {
  if (name.empty()) return make_error("it has no name of its own");
  Result<std::string> source = selected_source(selected);
  if (!source) return source;
  if (holds(*source, folder)) return make_error("a folder cannot be copied into itself");
  return source;
}

struct Planned {
  std::string name;
  Result<std::string> source;
};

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
  std::vector<Planned> plan;
  std::uint64_t total = 0;
  for (const std::string& selected : sources) {
    const std::string name = entry_name(selected);
    Planned& planned = plan.emplace_back(Planned{name, copied_source(selected, name, folder)});
    if (planned.source) total += size_within(*planned.source);
  }
  Copier copier(options, total);
  CopyOutcome outcome;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const Planned& planned = plan[i];
    std::vector<std::string> problems;
    Result<std::string> copied = planned.source
                                     ? copier.copy(*planned.source, folder, planned.name, problems)
                                     : make_error(planned.source.error());
    if (copied) {
      outcome.copied.push_back(*copied);
    } else if (!copier.stopped(copied)) {
      const std::string& name = planned.name.empty() ? sources[i] : planned.name;
      outcome.failures.push_back(name + ": " + copied.error());
    }
    outcome.failures.insert(outcome.failures.end(), problems.begin(), problems.end());
  }
  outcome.cancelled = copier.cancelled();
  return outcome;
}

}  // namespace kelvarn
