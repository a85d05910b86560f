#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

namespace kelvarn::windows_test {

// The version information block of a program file, read the way other programs read it (the
// file's properties, the task manager): through version.dll, not through this process's
// resources.
class VersionInfo {
 public:
  static Result<VersionInfo> read(const std::wstring& path);

  // The language and code page pairs of "\VarFileInfo\Translation".
  Result<std::vector<std::uint32_t>> translations() const;
  // A value of "\StringFileInfo\<block>\<name>", block such as L"000004b0".
  Result<std::wstring> string_value(const std::wstring& block, const std::wstring& name) const;
  // The fixed part: {file version high, low, product version high, low, file type}.
  Result<std::vector<std::uint32_t>> fixed_fields() const;

 private:
  explicit VersionInfo(std::vector<std::uint8_t> block) : block_(std::move(block)) {}
  Result<std::pair<const void*, unsigned>> query(const std::wstring& sub_block) const;

  std::vector<std::uint8_t> block_;
};

// The full path of this executable.
Result<std::wstring> own_executable_path();

}  // namespace kelvarn::windows_test
