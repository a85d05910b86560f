#include "quicksave/tree_copier.h"

#include <string_view>

#include "platform/file_content_copy.h"
#include "platform/free_file.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"

namespace kelvarn {
namespace {

// Copying a folder into itself would never end: each copy would be found again inside it.
bool holds(const std::string& source, const std::string& folder) {
  Result<std::string> outer = canonical_path(source);
  Result<std::string> inner = canonical_path(folder);
  if (!outer || !inner || !inner->starts_with(*outer)) return false;
  return inner->size() == outer->size() || is_path_separator((*inner)[outer->size()]) ||
         is_path_separator(outer->back());
}

Result<std::string> copy_link(const std::string& source, const std::string& folder,
                              const std::string& name) {
  Result<std::string> target = link_target(source);
  if (!target) return make_error(target.error());
  return create_new_link(folder, name, *target);
}

}  // namespace

PlannedSource plan_source(const std::string& selected, const std::string& folder) {
  const std::string name = entry_name(selected);
  if (name.empty()) return {name, make_error("it has no name of its own")};
  Result<std::string> source = selected_source(selected);
  if (source && holds(*source, folder)) {
    return {name, make_error("a folder cannot be copied into itself")};
  }
  return {name, std::move(source)};
}

std::uint64_t size_within(const std::string& path) {
  Result<PathEntry> entry = examine_path(path);
  if (!entry || entry->kind != PathKind::Folder) return entry ? entry->bytes : 0;
  std::uint64_t total = 0;
  if (Result<std::vector<std::string>> children = folder_names(path)) {
    for (const std::string& child : *children) total += size_within(path_in_folder(path, child));
  }
  return total;
}

Result<std::string> TreeCopier::copy(const std::string& source, const std::string& folder,
                                     const std::string& name, std::vector<std::string>& problems,
                                     std::vector<CopiedEntry>* copied) {
  if (cancelled()) return copy_cancelled();
  // Taken before the first byte is read, so that a change during the copy counts too.
  const std::optional<FileIdentity> identity =
      copied != nullptr ? file_identity(source) : std::nullopt;
  Result<PathEntry> entry = examine_path(source);
  if (!entry) return make_error(entry.error());
  Result<std::string> made = make_error("not a regular file, folder or link");
  switch (entry->kind) {
    case PathKind::File:
      made = copy_file(source, folder, name);
      break;
    case PathKind::Link:
      made = copy_link(source, folder, name);
      break;
    case PathKind::Folder:
      return copy_folder(source, folder, name, problems, copied);
    default:
      break;
  }
  if (made && copied != nullptr) copied->push_back(CopiedEntry{source, identity});
  return made;
}

bool TreeCopier::cancelled() const {
  return options_.cancelled != nullptr && options_.cancelled->load();
}

bool TreeCopier::stopped(const Result<std::string>& copied) const {
  return !copied && cancelled() && copied.code() == ErrorCode::cancelled;
}

bool TreeCopier::advance(std::uint64_t bytes) {
  progress_.bytes_done += bytes;
  if (options_.on_progress) options_.on_progress(progress_);
  return !cancelled();
}

Result<std::string> TreeCopier::copy_file(const std::string& source, const std::string& folder,
                                          const std::string& name) {
  Result<NewFile> target =
      copy_to_new_file(source, folder, [this](std::uint64_t bytes) { return advance(bytes); });
  if (!target) return target.failure();
  // A cancel heard after the last piece still leaves nothing under a name.
  if (cancelled()) return copy_cancelled();
  return target->publish(name);
}

Result<std::string> TreeCopier::copy_folder(const std::string& source, const std::string& folder,
                                            const std::string& name,
                                            std::vector<std::string>& problems,
                                            std::vector<CopiedEntry>* copied) {
  Result<std::string> made = create_new_folder(folder, name, {}, kFillingFolderMode);
  if (!made) return made;
  const std::string inside = path_in_folder(folder, *made);
  const std::size_t problems_before = problems.size();
  Result<std::vector<std::string>> children = folder_names(source);
  if (!children) problems.push_back(name + ": " + children.error());
  for (const std::string& child : children ? *children : std::vector<std::string>{}) {
    std::vector<std::string> nested;
    Result<std::string> child_copy =
        copy(path_in_folder(source, child), inside, child, nested, copied);
    if (!child_copy && !stopped(child_copy)) {
      problems.push_back(name + "/" + child + ": " + child_copy.error());
    }
    for (const std::string& problem : nested) problems.push_back(name + "/" + problem);
    if (cancelled()) break;
  }
  if (Result<void> kept = keep_folder_attributes(source, inside); !kept) {
    problems.push_back(name + ": " + kept.error());
  }
  // Whole only with every entry in it and nothing stopped on the way.
  if (copied != nullptr && problems.size() == problems_before && !cancelled()) {
    copied->push_back(CopiedEntry{source, std::nullopt});
  }
  return made;
}

}  // namespace kelvarn
