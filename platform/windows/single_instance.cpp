// One panel per user on Windows: a named mutex in the session marks the running panel, and a
// message-only window of a class named after the application receives a later start's request
// to come to the front. Both go with the process, however it ends.

#include "platform/single_instance.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/windows/last_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

constexpr UINT kActivate = WM_APP + 3;
// A panel that has taken the mutex but not yet made its window is given this long.
constexpr auto kAnswerWait = std::chrono::seconds(5);
constexpr auto kRetryStep = std::chrono::milliseconds(50);

class WindowsPrimaryInstance final : public PrimaryInstance {
 public:
  WindowsPrimaryInstance(UniqueHandle mutex, const std::wstring& class_name)
      : mutex_(std::move(mutex)) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name.c_str();
    RegisterClassExW(&window_class);
    window_ = CreateWindowExW(0, class_name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              window_class.hInstance, this);
  }
  ~WindowsPrimaryInstance() override {
    if (window_) DestroyWindow(window_);
  }

  bool reachable() const { return window_ != nullptr; }

  void on_activate(ActivateHandler handler) override {
    handler_ = std::move(handler);
    for (; pending_ > 0; --pending_) handler_("");
  }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self =
        reinterpret_cast<WindowsPrimaryInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kActivate && self) {
      if (self->handler_) {
        self->handler_("");
      } else {
        ++self->pending_;
      }
      return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  UniqueHandle mutex_;
  HWND window_ = nullptr;
  ActivateHandler handler_;
  int pending_ = 0;
};

// Asks the running panel to come to the front, and lets it take the foreground from this start.
Result<void> activate_running(const std::wstring& class_name) {
  const auto give_up = std::chrono::steady_clock::now() + kAnswerWait;
  for (;;) {
    if (const HWND running = FindWindowExW(HWND_MESSAGE, nullptr, class_name.c_str(), nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(running, &process);
      AllowSetForegroundWindow(process);
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutW(running, kActivate, 0, 0, SMTO_ABORTIFHUNG,
                              static_cast<UINT>(std::chrono::milliseconds(kAnswerWait).count()),
                              &answer) != 0 &&
          answer == 1) {
        return success();
      }
      return make_error("the running panel did not answer");
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      return make_error("the running panel could not be found");
    }
    std::this_thread::sleep_for(kRetryStep);
  }
}

}  // namespace

// The lock file of other systems has no use here: the mutex ends with the process as it would.
Result<InstanceClaim> claim_single_instance(const std::string& app_id, const std::filesystem::path&,
                                            const std::string&) {
  const auto id = utf8_to_wide(app_id);
  if (!id) return Error{id.error()};
  // "Local\": the user's own session, so another user's panel is no concern.
  const std::wstring mutex_name = L"Local\\" + *id + L".panel";
  const std::wstring class_name = *id + L".panel";
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, mutex_name.c_str()));
  if (!mutex) return last_error();
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    auto primary = std::make_unique<WindowsPrimaryInstance>(std::move(mutex), class_name);
    if (!primary->reachable()) return last_error();
    return InstanceClaim{std::move(primary), false};
  }
  if (const Result<void> asked = activate_running(class_name); !asked) return Error{asked.error()};
  return InstanceClaim{nullptr, true};
}

}  // namespace kelvarn
