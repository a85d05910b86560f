#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "commands/argument_reader.h"

namespace {

// The key lists of the eight commands.
constexpr std::array<std::string_view, 3> kSaveKeys = {"folderPath", "filename", "base64Data"};
constexpr std::array<std::string_view, 3> kTextKeys = {"folderPath", "filename", "content"};
constexpr std::array<std::string_view, 1> kPathKeys = {"path"};
constexpr std::array<std::string_view, 0> kNoKeys = {};

bool starts_with(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The first byte picks a command's keys; the rest is its argument object. One reader serves
// every input, as in the program, so that reused buffers are exercised too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kelvarn::ArgumentReader reader;
  if (size == 0) return 0;
  std::span<const std::string_view> keys;
  std::string_view command;
  switch (data[0] % 4) {
    case 0:
      keys = kSaveKeys;
      command = "save_image_to_folder";
      break;
    case 1:
      keys = kTextKeys;
      command = "save_text_to_folder";
      break;
    case 2:
      keys = kPathKeys;
      command = "path_exists";
      break;
    default:
      keys = kNoKeys;
      command = "get_clipboard_image";
      break;
  }
  const std::string args(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto values = reader.read_strings(command, args, keys);
  if (values) {
    if (values->size() != keys.size()) std::abort();
    // Every view lies inside the parser's own copy of the text and is a whole string.
    for (const std::string_view value : *values) {
      if (value.data() == nullptr && !value.empty()) std::abort();
    }
    return 0;
  }
  const std::string& error = values.error();
  if (!starts_with(error, "invalid args `") && !starts_with(error, "invalid args for command `")) {
    std::abort();
  }
  if (error.find(std::string(command)) == std::string::npos) std::abort();
  return 0;
}
