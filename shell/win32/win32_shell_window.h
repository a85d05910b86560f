#pragma once

// A top-level window without a system frame that still resizes at its borders, holding one
// content (the web view). Sizes from the configuration are logical pixels, scaled by the DPI
// of the monitor the window stands on.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/config.h"
#include "shell/win32/window_content.h"
#include "shell/window_base.h"

namespace kelvarn::win32 {

struct WindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};

// The program file's own icon group, in the system's large and small icon sizes.
WindowIcons program_icons();

class Win32ShellWindow final : public WindowBase {
 public:
  // Creates the window hidden, so that a position set now applies before the first show.
  // on_destroyed runs once, after the system has destroyed the window.
  Win32ShellWindow(const WindowConfig& config, WindowIcons icons,
                   std::function<void()> on_destroyed);
  ~Win32ShellWindow() override;
  Win32ShellWindow(const Win32ShellWindow&) = delete;
  Win32ShellWindow& operator=(const Win32ShellWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  void show();
  // The content stays the caller's; it must outlive the window or be set back to null.
  void set_content(WindowContent* content);
  // The area the content gets: the client area inside the resize borders.
  RECT content_bounds() const;
  // Keeps the window above the windows that are not kept on top themselves.
  Result<void> set_keep_on_top(bool on);

  Result<PhysicalPosition> outer_position() const override;
  Result<PhysicalPosition> inner_position() const override;
  Result<PhysicalSize> outer_size() const override;
  Result<PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Result<std::optional<Monitor>> current_monitor() const override;
  Result<std::optional<Monitor>> primary_monitor() const override;
  Result<std::vector<Monitor>> available_monitors() const override;
  Result<void> set_position(LogicalPosition position) override;
  Result<void> set_size(LogicalSize size) override;
  Result<void> set_resizable(bool resizable) override;
  Result<void> minimize() override;
  Result<void> close() override;
  Result<void> start_dragging() override;
  Result<void> bring_to_front(const std::string& activation_token) override;
  void send_page_event(std::string_view name, const std::string& detail_json) override;

  std::string title() const override;
  Result<bool> flag(WindowFlag flag) const override;

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT hit_test(POINT screen) const;
  void limit_size(MINMAXINFO& info) const;
  int resize_border() const;
  void drag_now();
  Result<HWND> alive() const;

  bool is_open_impl() const override { return hwnd_ != nullptr; }
  void finish_page_impl(std::function<void()> done) override;
  void destroy_impl() override;

  WindowConfig config_;
  bool resizable_ = true;
  HWND hwnd_ = nullptr;
  WindowContent* content_ = nullptr;
};

}  // namespace kelvarn::win32
