#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "shell/plugins/store/store_json_reader.h"
#include "shell/plugins/store/store_json_writer.h"

namespace {

namespace store = kelvarn::store;

// One file in memory reused by every input, so that the whole reading path runs, file and all,
// without a disk in the way.
int scratch_fd() {
  static const int fd = ::memfd_create("kelvarn.json", 0);
  if (fd < 0) std::abort();
  return fd;
}

const std::filesystem::path& scratch_file() {
  static const std::filesystem::path file = "/proc/self/fd/" + std::to_string(scratch_fd());
  return file;
}

void write_scratch(std::string_view text) {
  if (::ftruncate(scratch_fd(), 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < text.size()) {
    const auto n =
        ::pwrite(scratch_fd(), text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

// What the store writes must read back to the same value and the same text.
void check_round_trip(const nlohmann::json& value) {
  for (const auto layout : {store::JsonLayout::Pretty, store::JsonLayout::Compact}) {
    const std::string text = store::write_json(value, layout);
    if (!kelvarn::is_valid_utf8(text)) std::abort();
    const auto again = store::parse_json_text(text, store::kMaxJsonDepth + 1);
    if (!again || *again != value) std::abort();
    if (store::write_json(*again, layout) != text) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string repaired = kelvarn::repair_utf8(text);
  if (!kelvarn::is_valid_utf8(repaired)) std::abort();
  if (kelvarn::is_valid_utf8(text) && repaired != text) std::abort();

  const auto parsed = store::parse_json_text(text);
  if (parsed) check_round_trip(*parsed);

  write_scratch(text);
  const store::StoreFileContent content = store::read_store_file(scratch_file());
  if (!content.object.is_object()) std::abort();
  // A file read whole and clean gives exactly what it says; nothing else goes unflagged.
  if (!content.keep_aside && !text.empty() && (!parsed || *parsed != content.object)) std::abort();
  if (parsed && parsed->is_object() && (content.keep_aside || *parsed != content.object)) {
    std::abort();
  }
  return 0;
}
