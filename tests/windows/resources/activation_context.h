#pragma once

#include <string>

#include "common/result.h"

namespace kelvarn::windows_test {

// The identity of the side-by-side assembly that this process's activation context loads a DLL
// from, in its encoded form: name,attribute="value",... It exists only when the program's
// manifest asks for that assembly: without one the DLL comes from the system folder.
Result<std::wstring> redirecting_assembly(const std::wstring& dll_name);

}  // namespace kelvarn::windows_test
