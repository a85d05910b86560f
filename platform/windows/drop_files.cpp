#include "platform/windows/drop_files.h"

#include <windows.h>
// DROPFILES
#include <shlobj.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

constexpr std::string_view kDamaged = "The clipboard's file list is damaged";

// An ANSI path in the system's code page, as older programs still put them.
std::wstring widen_ansi(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

template <class Char>
Result<ClipboardFiles> read_paths(std::span<const std::uint8_t> list) {
  std::basic_string<Char> units(list.size() / sizeof(Char), Char{});
  std::memcpy(units.data(), list.data(), units.size() * sizeof(Char));
  ClipboardFiles files;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = units.find(Char{}, start);
    if (end == std::basic_string<Char>::npos)
      return make_error(ErrorCode::unusable_item, std::string(kDamaged));
    if (end == start) break;  // the empty name that ends the list
    const std::basic_string_view<Char> name(units.data() + start, end - start);
    if constexpr (sizeof(Char) == sizeof(wchar_t)) {
      files.paths.push_back(wide_to_utf8(name));
    } else {
      files.paths.push_back(wide_to_utf8(widen_ansi(name)));
    }
    start = end + 1;
  }
  if (files.paths.empty())
    return make_error(ErrorCode::unusable_item, "The clipboard's file list names no file");
  return files;
}

}  // namespace

Result<ClipboardFiles> parse_drop_files(std::span<const std::uint8_t> bytes) {
  DROPFILES header{};
  if (bytes.size() < sizeof header)
    return make_error(ErrorCode::unusable_item, std::string(kDamaged));
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.pFiles < sizeof header || header.pFiles > bytes.size()) {
    return make_error(ErrorCode::unusable_item, std::string(kDamaged));
  }
  const std::span<const std::uint8_t> list = bytes.subspan(header.pFiles);
  return header.fWide ? read_paths<wchar_t>(list) : read_paths<char>(list);
}

}  // namespace kelvarn
