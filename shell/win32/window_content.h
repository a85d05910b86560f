#pragma once

// What a window holds: the web view, seen by the window only through these calls.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace kelvarn::win32 {

class WindowContent {
 public:
  virtual ~WindowContent() = default;
  // The area the content fills, in the window's client coordinates.
  virtual void fit(const RECT& bounds) = 0;
  // Lets the page finish its work before the window goes; done runs once it has, at most once.
  // The window bounds the wait itself.
  virtual void finish_page(std::function<void()> done) = 0;
  virtual void send_page_event(std::string_view name, const std::string& detail_json) = 0;
  virtual void take_focus() = 0;
};

}  // namespace kelvarn::win32
