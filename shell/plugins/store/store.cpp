#include "shell/plugins/store/store.h"

#include <cstddef>
#include <ctime>
#include <exception>
#include <string_view>
#include <utility>

#include "common/atomic_file.h"
#include "common/stale_temporaries.h"
#include "platform/replaced_file.h"
#include "shell/plugins/store/daily_copies.h"
#include "shell/plugins/store/store_backup.h"
#include "shell/plugins/store/store_json_reader.h"
#include "shell/plugins/store/store_json_writer.h"

namespace kelvarn::store {
namespace {

const nlohmann::json kNull;

// The text goes to the file in pieces of this size while the rest is produced, so that the room
// kept between saves stays small.
constexpr std::size_t kSavePieceSize = 256 * 1024;

}  // namespace

Store::Store(std::filesystem::path file, nlohmann::json defaults)
    : file_(std::move(file)),
      defaults_(defaults.is_object() ? std::move(defaults) : nlohmann::json::object()),
      data_(defaults_) {
  // Saves killed before their rename left temporary files beside the store; a copy of the
  // program that is saving right now keeps its own.
  remove_stale_temporaries(file_);
  StoreFileContent content = read_store_file(file_);
  keep_aside_before_save_ = content.keep_aside;
  for (auto& [key, value] : content.object.items()) data_[key] = std::move(value);
}

const nlohmann::json& Store::get(const std::string& key) const {
  const auto found = data_.find(key);
  return found == data_.end() ? kNull : *found;
}

void Store::set(const std::string& key, nlohmann::json value) {
  data_[key] = std::move(value);
}

bool Store::has(const std::string& key) const {
  return data_.contains(key);
}

bool Store::erase(const std::string& key) {
  return data_.erase(key) > 0;
}

void Store::clear() {
  data_ = nlohmann::json::object();
}

void Store::reset() {
  data_ = defaults_;
}

std::vector<std::string> Store::keys() const {
  std::vector<std::string> names;
  names.reserve(data_.size());
  for (const auto& [key, value] : data_.items()) names.push_back(key);
  return names;
}

Result<std::string> Store::keep_before_repair(const std::string& key) const {
  const auto found = data_.find(key);
  if (found == data_.end()) return make_error("Nothing is stored under \"" + key + "\"");
  std::string text;
  try {
    text = write_json(nlohmann::json::object({{key, *found}}), JsonLayout::Pretty);
  } catch (const std::exception& error) {
    return make_error(std::string("The store could not be written out: ") + error.what());
  }
  auto kept = keep_copy(file_, kBeforeRepairLabel, text);
  if (!kept) return make_error("The state before the repair could not be kept: " + kept.error());
  return kept->filename().string();
}

Result<void> Store::save() {
  AtomicFileWriter file;
  if (auto opened = file.open(file_); !opened) return opened;
  try {
    // A failed write is kept by the writer and reported by commit() below.
    write_json_in_pieces(
        buffer_, data_, JsonLayout::Pretty,
        [&file](std::string_view piece) { (void)file.append(piece); }, kSavePieceSize);
  } catch (const std::exception& error) {
    return make_error(std::string("The store could not be written out: ") + error.what());
  }
  // The damaged file is kept before anything can replace it, and only once a whole text is ready.
  if (keep_aside_before_save_) {
    if (auto kept = keep_damaged_file(file_); !kept) return kept;
    keep_aside_before_save_ = false;
    copied_day_ = local_day(std::time(nullptr));  // the damaged file's copy serves for the day
  }
  keep_first_of_day();
  ReplacedFile old_file = ReplacedFile::hold(file_);
  auto committed = file.commit();
  old_file.release_in_background();
  return committed;
}

void Store::keep_first_of_day() {
  const std::string day = local_day(std::time(nullptr));
  if (day == copied_day_) return;
  // A copy that cannot be made must not stop the save: the state matters more than its history.
  if (keep_daily_copy(file_, day)) copied_day_ = day;
}

}  // namespace kelvarn::store
