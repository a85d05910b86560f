#include "quicksave/tree_count.h"

#include <utility>

#include "common/result.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"
#include "platform/system_tree.h"

namespace kelvarn {
namespace {

using Clock = std::chrono::steady_clock;

// One budget for all the sources of a listing.
class Counter {
 public:
  explicit Counter(const CountBounds& bounds) : bounds_(bounds) {}

  SourceCount count(const std::string& source) {
    if (!spend()) return SourceCount{0, false};
    SourceCount counted;
    std::string path = source;
    Result<PathEntry> entry = examine_path(path);
    if (entry && entry->kind == PathKind::Link) {
      Result<std::string> target = canonical_path(path);
      if (!target) return counted;
      path = std::move(target).value();
      entry = examine_path(path);
    }
    if (!entry) return counted;
    if (entry->kind != PathKind::Folder) return SourceCount{entry->bytes, true};
    walk(path, counted);
    return counted;
  }

 private:
  bool spend() {
    if (used_ >= bounds_.entries || Clock::now() >= bounds_.deadline) return false;
    ++used_;
    return true;
  }

  // Folder by folder from a list of its own, so that a deep tree never runs out of stack.
  void walk(const std::string& top, SourceCount& counted) {
    std::vector<std::string> folders{top};
    while (!folders.empty()) {
      const std::string folder = std::move(folders.back());
      folders.pop_back();
      if (is_system_tree(folder)) {
        counted.complete = false;
        continue;
      }
      Result<std::vector<std::string>> names = folder_names(folder);
      for (const std::string& name : names ? *names : std::vector<std::string>{}) {
        if (!spend()) {
          counted.complete = false;
          return;
        }
        const std::string path = path_in_folder(folder, name);
        Result<PathEntry> entry = examine_path(path);
        if (!entry) continue;
        if (entry->kind == PathKind::Folder) folders.push_back(path);
        counted.bytes += entry->bytes;
      }
    }
  }

  const CountBounds& bounds_;
  std::uint64_t used_ = 0;
};

}  // namespace

CountBounds listing_bounds() {
  return CountBounds{100'000, Clock::now() + std::chrono::seconds(2)};
}

std::vector<SourceCount> count_sources(const std::vector<std::string>& sources,
                                       const CountBounds& bounds) {
  Counter counter(bounds);
  std::vector<SourceCount> counts;
  counts.reserve(sources.size());
  for (const std::string& source : sources) counts.push_back(counter.count(source));
  return counts;
}

}  // namespace kelvarn
