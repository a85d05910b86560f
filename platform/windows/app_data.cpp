#include "platform/app_data.h"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shlobj.h>

#include <memory>

namespace kelvarn {
namespace {

struct CoTaskMemDeleter {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

Result<std::filesystem::path> app_data_dir() {
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw);
  // The buffer is freed whether or not the call succeeded.
  const std::unique_ptr<wchar_t, CoTaskMemDeleter> folder(raw);
  if (FAILED(result) || !folder || folder.get()[0] == L'\0') {
    return make_error("The roaming application-data folder is unknown");
  }
  return std::filesystem::path(folder.get()) / kAppIdentifier;
}

}  // namespace kelvarn
