// The parts of free_file.h that are the same on every system: the walk through the numbered
// names and the order of write, name and clean-up. Each system's file holds the unnamed file and
// its exclusive claim of a name.

#include "platform/free_file.h"

#include <mutex>
#include <random>
#include <set>
#include <utility>

namespace kelvarn {

namespace {

constexpr std::string_view kPartPrefix = ".kelvarn-part-";
constexpr std::string_view kPartDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
// The generator and the recogniser below share these constants: after a change, part files left
// under the old pattern are no longer recognised.
constexpr std::size_t kPartRandomLength = 10;

}  // namespace

std::string part_file_name() {
  // One engine per thread, so drawing a name needs no lock.
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  std::string name(kPartPrefix);
  for (std::size_t i = 0; i < kPartRandomLength; ++i) {
    name.push_back(kPartDigits[engine() % kPartDigits.size()]);
  }
  return name;
}

bool is_part_file_name(std::string_view name) {
  if (!name.starts_with(kPartPrefix)) return false;
  name.remove_prefix(kPartPrefix.size());
  // Length and alphabet must both match: ".kelvarn-part-notes" has 5 characters after the prefix
  // instead of 10 and is not taken for a part file.
  return name.size() == kPartRandomLength &&
         name.find_first_not_of(kPartDigits) == std::string_view::npos;
}

void remove_stale_part_files_once(const std::string& folder) {
  // Saves start on more than one thread.
  static std::mutex mutex;
  static std::set<std::string> looked_through;
  {
    std::lock_guard lock(mutex);
    // The folder is marked before its clean-up runs, so a second caller returns at once, even
    // while the first is still at work. A folder is not tried again in this process.
    if (!looked_through.insert(folder).second) return;
  }
  // Runs after the lock is released, so a slow folder does not hold up saves into others.
  remove_stale_part_files(folder, std::chrono::system_clock::now() - kStalePartFileAge);
}

// Only a clash, reported through taken, moves on to the next number. Success or any other failure
// ends the walk at once, so a real error is not repeated for every name. before_claim runs ahead
// of each attempt, hence also for names that then prove taken.
Result<std::string> first_free_name(const NameParts& parts, const BeforeClaim& before_claim,
                                    const ClaimAttempt& attempt) {
  for (unsigned n = 1; n <= kMaxNameTries; ++n) {
    const std::string candidate = numbered_name(parts, n);
    if (before_claim) before_claim(candidate);
    bool taken = false;
    Result<std::string> claimed = attempt(candidate, taken);
    if (!taken) return claimed;
  }
  return make_error("No free name for " + parts.stem + parts.extension + " in this folder");
}

// The source is left with an empty hidden path and descriptor -1, so two objects never own the
// same unnamed file.
NewFile::NewFile(NewFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      hidden_path_(std::exchange(other.hidden_path_, {})),
      fd_(std::exchange(other.fd_, -1)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  // Without this test, assigning a file to itself would discard it.
  if (this != &other) {
    discard();
    folder_ = std::move(other.folder_);
    hidden_path_ = std::exchange(other.hidden_path_, {});
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

NewFile::~NewFile() {
  discard();
}

Result<std::string> NewFile::publish(std::string_view name, const BeforeClaim& before_claim) {
  if (!pending()) return make_error("The file was already published or never started");
  Result<std::string> name_taken = first_free_name(
      split_file_name(name), before_claim,
      [this](const std::string& candidate, bool& taken) { return claim(candidate, taken); });
  // Once the name is claimed, what this object still holds is let go. After a failure that is left
  // to the destructor.
  if (name_taken) discard();
  return name_taken;
}

// Tries the exact name once, without numbering. A name already taken is the value false, not an
// error, and nothing is discarded then.
Result<bool> NewFile::publish_as(std::string_view name) {
  if (!pending()) return make_error("The file was already published or never started");
  bool taken = false;
  Result<std::string> claimed = claim(std::string(name), taken);
  // Tested before claimed, because a clash must give false whatever result came with it.
  if (taken) return false;
  if (!claimed) return make_error(claimed.error());
  discard();
  return true;
}

Result<std::string> write_new_file(const std::string& folder, std::string_view name,
                                   std::span<const std::uint8_t> bytes,
                                   const BeforeClaim& before_claim) {
  Result<NewFile> file = NewFile::start(folder);
  if (!file) return make_error(file.error());
  // Returning here destroys file, whose destructor discards the partly written data. No name is
  // claimed until every byte has been appended.
  if (Result<void> written = file->append(bytes); !written) return make_error(written.error());
  return file->publish(name, before_claim);
}

}  // namespace kelvarn
