/*
 * Finds a resource in the running executable by integer type and id and returns a view of its
 * bytes, without copying. A null module handle stands for the executable itself in each call.
 */
#include "tests/windows/resources/own_resources.h"

#include <windows.h>

#include <string>

namespace kelvarn::windows_test {

Result<std::span<const std::uint8_t>> own_resource(std::uint16_t type, std::uint16_t id) {
  // Built first because both error messages use it.
  const std::string name = "resource " + std::to_string(id) + " of type " + std::to_string(type);
  HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (info == nullptr) return make_error(name + " not found");
  // Resources of a loaded module need no release: they are part of its image.
  HGLOBAL loaded = LoadResource(nullptr, info);
  const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
  if (data == nullptr) return make_error(name + " could not be loaded");
  const DWORD size = SizeofResource(nullptr, info);
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size);
}

}  // namespace kelvarn::windows_test
