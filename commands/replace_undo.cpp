#include "commands/replace_undo.h"

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvarn {
namespace {

// A message offers the undo for a few seconds; a handful of records covers every one shown.
constexpr std::size_t kKeptRecords = 8;

struct NumberedRecord {
  std::uint64_t number;
  ReplaceRecord record;
};

// Saves run on their own threads, the undo on another.
struct Records {
  std::mutex lock;
  std::deque<NumberedRecord> kept;
  std::uint64_t last_number = 0;
};

Records& records() {
  static Records instance;
  return instance;
}

std::optional<ReplaceRecord> take_record(std::uint64_t number) {
  Records& all = records();
  const std::lock_guard<std::mutex> guard(all.lock);
  for (auto it = all.kept.begin(); it != all.kept.end(); ++it) {
    if (it->number != number) continue;
    ReplaceRecord record = std::move(it->record);
    all.kept.erase(it);
    return record;
  }
  return std::nullopt;
}

std::string name_of(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

std::uint64_t keep_replace_record(ReplaceRecord record) {
  Records& all = records();
  const std::lock_guard<std::mutex> guard(all.lock);
  all.kept.push_back({++all.last_number, std::move(record)});
  if (all.kept.size() > kKeptRecords) all.kept.pop_front();
  return all.last_number;
}

Result<UndoneReplace> undo_replace(std::uint64_t number) {
  std::optional<ReplaceRecord> record = take_record(number);
  if (!record) return make_error("Nothing to undo");
  const TrashedFile& old_file = record->old_file;
  if (file_identity(old_file.original) != record->new_file) {
    return make_error("Not undone: " + name_of(old_file.original) + " has changed since");
  }
  if (!file_identity(old_file.kept)) {
    return make_error("Not undone: the old " + name_of(old_file.original) +
                      " is no longer in the Trash");
  }
  Result<std::string> aside = move_to_free_name(old_file.original);
  if (!aside) return make_error("Not undone: " + aside.error());
  if (Result<void> restored = restore_from_trash(old_file); !restored) {
    // Nothing is lost, and the message says where the new file went.
    return make_error("Not undone: " + restored.error() + "; the new file is now " + *aside);
  }
  return UndoneReplace{name_of(old_file.original), *aside};
}

}  // namespace kelvarn
