// The parts of free_file.h that are the same on every system: the walk through the numbered
// names and the order of write, name and clean-up. Each system's file holds the unnamed file and
// its exclusive claim of a name.

#include "platform/free_file.h"

#include <random>
#include <utility>

namespace kelvarn {

std::string part_file_name() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = ".kelvarn-part-";
  for (int i = 0; i < 10; ++i) name.push_back(kDigits[engine() % kDigits.size()]);
  return name;
}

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

NewFile::NewFile(NewFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      hidden_path_(std::exchange(other.hidden_path_, {})),
      fd_(std::exchange(other.fd_, -1)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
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
  if (name_taken) discard();
  return name_taken;
}

Result<bool> NewFile::publish_as(std::string_view name) {
  if (!pending()) return make_error("The file was already published or never started");
  bool taken = false;
  Result<std::string> claimed = claim(std::string(name), taken);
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
  if (Result<void> written = file->append(bytes); !written) return make_error(written.error());
  return file->publish(name, before_claim);
}

}  // namespace kelvarn
