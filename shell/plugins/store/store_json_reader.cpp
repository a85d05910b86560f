#include "shell/plugins/store/store_json_reader.h"

#include <exception>
#include <fstream>
#include <string>
#include <system_error>

#include "common/utf8.h"

namespace kelvarn::store {
namespace {

enum class ReadStatus { Missing, Failed, TooLarge, Read };

ReadStatus read_whole_file(const std::filesystem::path& file, std::string& text) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return ReadStatus::Missing;
  // Anything but a regular file (a folder, a pipe that would block) cannot be a store.
  if (error || !std::filesystem::is_regular_file(status)) return ReadStatus::Failed;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return ReadStatus::Failed;
  if (size > kMaxStoreFileBytes) return ReadStatus::TooLarge;

  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadStatus::Failed;
  text.resize(static_cast<std::size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return ReadStatus::Failed;
  // The file may have shrunk since its size was taken.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ReadStatus::Read;
}

StoreFileContent read_store_text(const std::filesystem::path& file) {
  StoreFileContent content;
  std::string text;
  switch (read_whole_file(file, text)) {
    case ReadStatus::Missing:
      return content;
    case ReadStatus::Failed:
    case ReadStatus::TooLarge:
      content.keep_aside = true;
      return content;
    case ReadStatus::Read:
      break;
  }
  if (text.empty()) return content;

  if (!is_valid_utf8(text)) {
    text = repair_utf8(text);
    content.keep_aside = true;
  }
  auto parsed = parse_json_text(text);
  if (!parsed || !parsed->is_object()) {
    content.keep_aside = true;
    return content;
  }
  content.object = std::move(*parsed);
  return content;
}

}  // namespace

bool nests_deeper_than(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::optional<nlohmann::json> parse_json_text(std::string_view text, std::size_t max_depth) {
  // The library stops at a NUL byte and would drop whatever follows it unnoticed.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (nests_deeper_than(text, max_depth)) return std::nullopt;
  try {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    // Out of memory, or anything else the library throws: the text is not usable.
    return std::nullopt;
  }
}

StoreFileContent read_store_file(const std::filesystem::path& file) {
  try {
    return read_store_text(file);
  } catch (const std::exception&) {
    // Out of memory while reading: treat the file like one that cannot be read.
    StoreFileContent content;
    content.keep_aside = true;
    return content;
  }
}

}  // namespace kelvarn::store
