/*
 * Looks up which side-by-side assembly the current activation context redirects a DLL name to, and
 * returns that assembly's encoded identity. The section search yields a context handle and a
 * roster index, which together select the detailed assembly record. That record is queried twice,
 * first for its size and then for its contents.
 */
#include "tests/windows/resources/activation_context.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace kelvarn::windows_test {
namespace {

struct ActCtxReleaser {
  void operator()(HANDLE context) const { ReleaseActCtx(context); }
};
using ActCtxHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, ActCtxReleaser>;

// Reads the thread's last error, so call it before another API call can overwrite the code.
std::string error_text(const char* what) {
  return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

Result<std::wstring> redirecting_assembly(const std::wstring& dll_name) {
  ACTCTX_SECTION_KEYED_DATA found{};
  found.cbSize = sizeof(found);
  if (!FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, dll_name.c_str(),
                                &found)) {
    return make_error(error_text("FindActCtxSectionStringW"));
  }
  // The search flag asks for a referenced context handle; this owner releases it on every return
  // below.
  ActCtxHandle context(found.hActCtx);
  DWORD index = found.ulAssemblyRosterIndex;
  SIZE_T needed = 0;
  // Called without a buffer just to fill `needed`. It is expected to fail, so the size is checked
  // instead of the result.
  QueryActCtxW(0, context.get(), &index, AssemblyDetailedInformationInActivationContext, nullptr, 0,
               &needed);
  if (needed < sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION)) {
    return make_error(error_text("QueryActCtxW (size)"));
  }
  // Aligned storage for the structure and the strings that follow it.
  std::vector<ULONGLONG> buffer(needed / sizeof(ULONGLONG) + 1);
  if (!QueryActCtxW(0, context.get(), &index, AssemblyDetailedInformationInActivationContext,
                    buffer.data(), buffer.size() * sizeof(ULONGLONG), &needed)) {
    return make_error(error_text("QueryActCtxW"));
  }
  const auto* info =
      reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
  if (info->lpAssemblyEncodedAssemblyIdentity == nullptr) {
    return make_error("assembly without an identity");
  }
  // The length is in bytes: 120 means 60 characters. The text lies inside `buffer`, so it is
  // copied out before the buffer goes.
  return std::wstring(info->lpAssemblyEncodedAssemblyIdentity,
                      info->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
}

}  // namespace kelvarn::windows_test
