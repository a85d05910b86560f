/*
 * Loads a file's version block into memory once and answers queries from that copy.
 * VersionInfo::read is the way in; the public getters go through query, which returns pointers
 * into the block, and copy what they need into values of their own. own_executable_path supplies a
 * path that can be given to read.
 */
#include "tests/windows/resources/version_info.h"

#include <windows.h>

#include <cwchar>
#include <utility>

namespace kelvarn::windows_test {

Result<VersionInfo> VersionInfo::read(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  // Zero is the failure result, so an empty block is never built.
  if (size == 0) {
    return make_error("no version information (error " + std::to_string(GetLastError()) + ")");
  }
  std::vector<std::uint8_t> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
    return make_error("version information unreadable (error " + std::to_string(GetLastError()) +
                      ")");
  }
  return VersionInfo(std::move(block));
}

// The pointer leads into block_ and lasts as long as this object keeps it. The unit of the length
// depends on the value: characters for strings, bytes for the translation table and the fixed
// part.
Result<std::pair<const void*, unsigned>> VersionInfo::query(const std::wstring& sub_block) const {
  void* value = nullptr;
  UINT length = 0;
  // VerQueryValueW takes a non-const block but only reads it.
  if (!VerQueryValueW(const_cast<std::uint8_t*>(block_.data()), sub_block.c_str(), &value,
                      &length) ||
      value == nullptr) {
    return make_error("no version value at the given path");
  }
  return std::pair<const void*, unsigned>(value, length);
}

Result<std::vector<std::uint32_t>> VersionInfo::translations() const {
  auto found = query(L"\\VarFileInfo\\Translation");
  if (!found) return make_error(found.error());
  const auto [data, bytes] = *found;
  // A pair is two 16-bit words, so a remainder means a broken table.
  if (bytes % 4 != 0) return make_error("translation table of " + std::to_string(bytes) + " bytes");
  std::vector<std::uint32_t> pairs;
  const auto* words = static_cast<const WORD*>(data);
  for (unsigned i = 0; i < bytes / 4; ++i) {
    // Language goes in the high half and code page in the low half: words 0x0000 and 0x04B0 give
    // 0x000004B0.
    pairs.push_back(std::uint32_t{words[2 * i]} << 16 | words[2 * i + 1]);
  }
  return pairs;
}

Result<std::wstring> VersionInfo::string_value(const std::wstring& block,
                                               const std::wstring& name) const {
  // For block 000004b0 and name FileVersion the path is \StringFileInfo\000004b0\FileVersion.
  auto found = query(L"\\StringFileInfo\\" + block + L"\\" + name);
  if (!found) return make_error(found.error());
  // The length counts characters and may or may not include the terminator: never read past it.
  const auto* text = static_cast<const wchar_t*>(found->first);
  return std::wstring(text, wcsnlen(text, found->second));
}

Result<std::vector<std::uint32_t>> VersionInfo::fixed_fields() const {
  auto found = query(L"\\");
  if (!found) return make_error(found.error());
  // The length is checked before the structure is touched, and the signature before its fields are
  // used.
  if (found->second < sizeof(VS_FIXEDFILEINFO)) return make_error("fixed file information cut");
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found->first);
  if (fixed->dwSignature != 0xFEEF04BD) return make_error("fixed file information unsigned");
  return std::vector<std::uint32_t>{fixed->dwFileVersionMS, fixed->dwFileVersionLS,
                                    fixed->dwProductVersionMS, fixed->dwProductVersionLS,
                                    fixed->dwFileType};
}

Result<std::wstring> own_executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A buffer that is too small is filled with a cut path and its full size is returned, so only
    // a smaller length proves the path complete.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return make_error("own path unknown");
    if (length < path.size()) {
      // Drops the unused zero characters, which would otherwise count as part of the string.
      path.resize(length);
      return path;
    }
    // Ends the doubling: 260, 520, 1040 and so on up to 33280, where a path that still does not
    // fit is given up.
    if (path.size() >= 32768) return make_error("own path too long");
    path.resize(path.size() * 2);
  }
}

}  // namespace kelvarn::windows_test
