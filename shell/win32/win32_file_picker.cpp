/*
 * Shows the system's open dialog for a PickRequest and hands back the chosen paths as UTF-8. pick
 * only queues the work and returns; on the main loop show_dialog sets the dialog up and waits in
 * Show until the user ends it, then chosen_paths reads the result. done is called from that queued
 * task with the paths, an empty list after a cancel, or an error.
 */
#include "shell/win32/win32_file_picker.h"

#include <windows.h>
// After windows.h, which they build on.
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/windows/wide_text.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/message_loop.h"
#include "shell/win32/webview2_runtime.h"
#include "shell/win32/win32_shell_window.h"

namespace kelvarn::win32 {

namespace {

using Paths = std::vector<std::string>;

Result<std::string> item_path(IShellItem* item) {
  LPWSTR path = nullptr;
  const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(named) || !path)
    return make_error("the chosen item has no path (" + hresult_text(named) + ")");
  std::string text = wide_to_utf8(path);
  CoTaskMemFree(path);
  return text;
}

// The starting folder is only a wish: when it is not given, cannot be converted or does not exist,
// the dialog opens where the system chooses.
void start_in(IFileOpenDialog& dialog, const std::optional<std::string>& folder) {
  if (!folder) return;
  const auto wide = utf8_to_wide(*folder);
  if (!wide) return;
  ComPtr<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(wide->c_str(), nullptr, IID_IShellItem,
                                            reinterpret_cast<void**>(item.GetAddressOf())))) {
    dialog.SetFolder(item.Get());
  }
}

Result<Paths> chosen_paths(IFileOpenDialog& dialog) {
  ComPtr<IShellItemArray> items;
  const HRESULT got = dialog.GetResults(&items);
  if (FAILED(got)) return make_error("the choice could not be read (" + hresult_text(got) + ")");
  DWORD count = 0;
  items->GetCount(&count);
  Paths paths;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    if (FAILED(items->GetItemAt(i, &item))) continue;
    auto path = item_path(item.Get());
    // An item without a path fails the whole choice, and the paths gathered so far are dropped.
    if (!path) return Error{path.error()};
    paths.push_back(std::move(*path));
  }
  return paths;
}

Result<Paths> show_dialog(const PickRequest& request) {
  ComPtr<IFileOpenDialog> dialog;
  const HRESULT created =
      CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                       reinterpret_cast<void**>(dialog.GetAddressOf()));
  if (FAILED(created))
    return make_error("the file dialog is not available (" + hresult_text(created) + ")");
  FILEOPENDIALOGOPTIONS options = 0;
  // SetOptions replaces the whole set, so the dialog's defaults are read first and the flags added
  // to them.
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
  if (request.directory) options |= FOS_PICKFOLDERS;
  if (request.multiple) options |= FOS_ALLOWMULTISELECT;
  dialog->SetOptions(options);
  if (!request.title.empty()) {
    if (const auto title = utf8_to_wide(request.title)) dialog->SetTitle(title->c_str());
  }
  start_in(*dialog.Get(), request.default_path);
  // A missing parent, or one of another window class, gives null here, and the dialog opens
  // without an owner.
  const auto* parent = dynamic_cast<const Win32ShellWindow*>(request.parent);
  const HRESULT shown = dialog->Show(parent ? parent->hwnd() : nullptr);
  // A cancel arrives as a failure code but is a normal answer, so it is sorted out before the
  // error check.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return Paths{};
  if (FAILED(shown)) return make_error("the file dialog failed (" + hresult_text(shown) + ")");
  return chosen_paths(*dialog.Get());
}

}  // namespace

void Win32FilePicker::pick(PickRequest request,
                           std::function<void(Result<std::vector<std::string>>)> done) {
  // The dialog's modal loop runs from the main loop, not inside the web view's callback.
  post_to_main_loop(
      [request = std::move(request), done = std::move(done)] { done(show_dialog(request)); });
}

}  // namespace kelvarn::win32
