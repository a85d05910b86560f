/*
 * Loads the WebView2 loader DLL from the executable's folder, checks that a runtime is installed
 * and creates environments through it. WebView2Runtime::load looks up the loader's two entry
 * points at run time and returns an object holding the creation function, which create_environment
 * then calls. That call can fail in two ways: at once through its return value, or later through
 * ready.
 */
#include "shell/win32/webview2_runtime.h"

#include <array>
#include <cstdio>

#include "platform/os_error.h"
#include "platform/windows/wide_text.h"

namespace kelvarn::win32 {

namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";

std::filesystem::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the buffer's size when the path was cut off and a smaller length
  // when it fitted. A path of 300 characters fills the first 260, the buffer grows to 520, and the
  // second round returns 300.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

std::string missing_runtime_text() {
  return std::string("the Microsoft Edge WebView2 Runtime is not installed; get it from ") +
         kRuntimeDownloadPage;
}

template <typename Function>
Function symbol(HMODULE module, const char* name) {
  // A name the module does not export gives null, which load checks before calling anything.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string hresult_text(HRESULT result) {
  std::array<char, 16> text{};
  // The text is ten characters and a terminator, which fits the array: E_FAIL becomes 0x80004005.
  std::snprintf(text.data(), text.size(), "0x%08lX", static_cast<unsigned long>(result));
  return text.data();
}

Result<WebView2Runtime> WebView2Runtime::load() {
  const std::filesystem::path loader = program_folder() / kLoaderName;
  // Kept loaded for the life of the process; the runtime calls back into it.
  const HMODULE module = LoadLibraryExW(loader.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    return make_error("the web view loader " + wide_to_utf8(loader.wstring()) +
                      " could not be loaded: " + os_error_text(static_cast<int>(GetLastError())));
  }
  WebView2Runtime runtime;
  runtime.create_ = symbol<CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions");
  const auto available =
      symbol<AvailableVersion>(module, "GetAvailableCoreWebView2BrowserVersionString");
  if (!runtime.create_ || !available) {
    return make_error("the web view loader " + wide_to_utf8(loader.wstring()) + " is damaged");
  }
  LPWSTR version = nullptr;
  const HRESULT found = available(nullptr, &version);
  // Copied and freed before the result is judged, so neither return below leaks it.
  if (version) {
    runtime.version_ = wide_to_utf8(version);
    CoTaskMemFree(version);
  }
  // Without a runtime the loader either fails or answers with no version at all.
  if (FAILED(found) || runtime.version_.empty()) return make_error(missing_runtime_text());
  return runtime;
}

Result<void> WebView2Runtime::create_environment(const std::filesystem::path& user_data_folder,
                                                 EnvironmentReady ready) const {
  auto handler = ComHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                            ICoreWebView2Environment*>::
      make(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
           [ready](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
             if (FAILED(result) || !environment) {
               ready(make_error("the web view could not start (" + hresult_text(result) + ")"));
             } else {
               ready(ComPtr<ICoreWebView2Environment>(environment));
             }
             return S_OK;
           });
  // COM rules have the callee take its own reference to the handler while creation is pending, so
  // the local one may end with this function.
  const HRESULT started = create_(nullptr, user_data_folder.c_str(), nullptr, handler.Get());
  if (FAILED(started)) {
    // The loader answers with this code when it finds no runtime, so the message says where to get
    // one.
    if (started == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      return make_error(missing_runtime_text());
    return make_error("the web view could not start (" + hresult_text(started) + ")");
  }
  return success();
}

}  // namespace kelvarn::win32
