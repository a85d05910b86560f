#pragma once

// The web view runtime, reached through the loader DLL that ships beside the program. The
// runtime itself is installed on the system (or not): its absence is reported, never guessed at.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/result.h"
#include "shell/win32/com_handler.h"

#include <WebView2.h>

namespace kelvarn::win32 {

// Where the runtime can be had when it is missing.
inline constexpr const char* kRuntimeDownloadPage =
    "https://developer.microsoft.com/microsoft-edge/webview2/";

using EnvironmentReady = std::function<void(Result<ComPtr<ICoreWebView2Environment>>)>;

class WebView2Runtime {
 public:
  // Loads WebView2Loader.dll from the program's folder and checks that a runtime is installed.
  // The error is the description that follows "error while running Kelvarn: ".
  static Result<WebView2Runtime> load();

  std::string version() const { return version_; }

  // Creates the environment whose data lives in user_data_folder; ready runs on the main loop.
  Result<void> create_environment(const std::filesystem::path& user_data_folder,
                                  EnvironmentReady ready) const;

 private:
  using CreateEnvironment =
      HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  using AvailableVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

  CreateEnvironment create_ = nullptr;
  std::string version_;
};

// "0x80070002": how the runtime's failures are quoted.
std::string hresult_text(HRESULT result);

}  // namespace kelvarn::win32
