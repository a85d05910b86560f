#include "quicksave/file_move.h"

#include <cstdint>
#include <optional>

#include "platform/free_file.h"
#include "platform/moved_source.h"
#include "platform/path_probe.h"
#include "quicksave/tree_copier.h"

namespace kelvarn {
namespace {

bool has_kind(const std::string& path, PathKind kind) {
  Result<PathEntry> entry = examine_path(path);
  return entry && entry->kind == kind;
}

// A source that could not be renamed into the folder: copied, then removed.
struct MoveByCopy {
  std::string selected;
  PlannedSource planned;
  bool selected_link = false;
};

// What goes once the copies are on the disk: the entries of one source, a folder after its
// contents.
struct Removal {
  std::string name;
  std::vector<CopiedEntry> entries;
};

void remove_sources(const std::vector<Removal>& removals, const std::string& folder,
                    CopyOutcome& outcome) {
  if (removals.empty()) return;
  if (Result<void> flushed = flush_file_system(folder); !flushed) {
    outcome.failures.push_back(
        "The copies could not be written to the disk, so the originals "
        "were kept: " +
        flushed.error());
    return;
  }
  for (const Removal& removal : removals) {
    for (const CopiedEntry& entry : removal.entries) {
      // Written to, or replaced, since its copy began: the copy does not hold it.
      if (entry.identity && file_identity(entry.path) != entry.identity) {
        outcome.failures.push_back(removal.name +
                                   ": copied, but the original changed meanwhile and was kept");
        break;
      }
      if (Result<void> removed = remove_entry(entry.path); !removed) {
        outcome.failures.push_back(
            removal.name + ": copied, but the original could not be removed: " + removed.error());
        break;
      }
    }
  }
}

void move_by_copy(const std::vector<MoveByCopy>& pending, std::uint64_t total,
                  const std::string& folder, const CopyOptions& options, CopyOutcome& outcome) {
  TreeCopier copier(options, total);
  std::vector<Removal> removals;
  for (const MoveByCopy& move : pending) {
    const std::string& source = *move.planned.source;
    std::vector<std::string> problems;
    std::vector<CopiedEntry> entries;
    Result<std::string> copied = copier.copy(source, folder, move.planned.name, problems, &entries);
    if (copied) {
      outcome.copied.push_back(*copied);
    } else if (!copier.stopped(copied)) {
      outcome.failures.push_back(failure_text(move.selected, move.planned.name, copied.error()));
    }
    outcome.failures.insert(outcome.failures.end(), problems.begin(), problems.end());
    const bool whole =
        copied && problems.empty() && !entries.empty() && entries.back().path == source;
    if (!whole) continue;
    removals.push_back(Removal{
        move.planned.name,
        move.selected_link ? std::vector<CopiedEntry>{{move.selected, file_identity(move.selected)}}
                           : std::move(entries)});
  }
  outcome.cancelled = copier.cancelled();
  remove_sources(removals, folder, outcome);
}

}  // namespace

CopyOutcome move_into_folder(const std::vector<std::string>& sources, const std::string& folder,
                             const CopyOptions& options) {
  CopyOutcome outcome;
  std::vector<MoveByCopy> pending;
  std::uint64_t total = 0;
  for (const std::string& selected : sources) {
    PlannedSource planned = plan_source(selected, folder);
    if (!planned.source) {
      outcome.failures.push_back(failure_text(selected, planned.name, planned.source.error()));
      continue;
    }
    // Renaming a link would move the link, which may lead nowhere from its new folder.
    const bool selected_link = has_kind(selected, PathKind::Link);
    if (!selected_link) {
      Result<std::optional<std::string>> renamed = move_to_free_name(
          *planned.source, folder, planned.name, has_kind(*planned.source, PathKind::Folder));
      if (!renamed) {
        outcome.failures.push_back(failure_text(selected, planned.name, renamed.error()));
        continue;
      }
      if (*renamed) {
        outcome.copied.push_back(**renamed);
        continue;
      }
    }
    total += size_within(*planned.source);
    pending.push_back(MoveByCopy{selected, std::move(planned), selected_link});
  }
  move_by_copy(pending, total, folder, options, outcome);
  return outcome;
}

}  // namespace kelvarn
