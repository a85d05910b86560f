#pragma once

// Owning holders for the Windows handles and allocations the platform code keeps.

#include <windows.h>

#include <memory>

namespace kelvarn {

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Wraps CreateFileW's result, whose failure value is INVALID_HANDLE_VALUE rather than null.
inline UniqueHandle adopt_file_handle(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace kelvarn
