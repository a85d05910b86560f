// A program of its own that puts a text on the clipboard with a window of its own as the owner,
// as a web browser's process does, and stays a moment so that the owner can be looked up.
#include <windows.h>

namespace {

bool put_text(HWND owner, const wchar_t* text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const SIZE_T bytes = (lstrlenW(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool put = false;
  if (memory) {
    CopyMemory(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put) GlobalFree(memory);
  }
  CloseClipboard();
  return put;
}

}  // namespace

int main() {
  const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  if (!owner || !put_text(owner, L"from a program of its own")) return 1;
  Sleep(1500);
  DestroyWindow(owner);
  return 0;
}
