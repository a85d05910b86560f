#pragma once

// A COM object that answers one of the web view's callback interfaces with a function, so each
// callback is a lambda beside the code that registers it.

#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace kelvarn::win32 {

template <typename Interface>
using ComPtr = Microsoft::WRL::ComPtr<Interface>;

template <typename Interface, typename... Args>
class ComHandler final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // The new object, held by the returned pointer alone.
  static ComPtr<Interface> make(const IID& iid, Function function) {
    ComPtr<Interface> held;
    held.Attach(new ComHandler(iid, std::move(function)));
    return held;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, iid_) || IsEqualIID(riid, IID_IUnknown)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // No exception may cross into the runtime that calls this.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return function_(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  ComHandler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}
  ~ComHandler() = default;

  const IID& iid_;
  Function function_;
  std::atomic<ULONG> references_{1};
};

}  // namespace kelvarn::win32
