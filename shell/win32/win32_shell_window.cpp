#include "shell/win32/win32_shell_window.h"

#include <dwmapi.h>
#include <windowsx.h>

#include <cmath>

#include "platform/windows/wide_text.h"
#include "shell/win32/resource_ids.h"
#include "shell/win32/win32_monitors.h"

namespace kelvarn::win32 {

namespace {

constexpr wchar_t kClassName[] = L"KelvarnWindow";
// The page's background colour, shown for a moment before the page paints and in the borders.
constexpr COLORREF kBackground = RGB(0x0f, 0x0f, 0x11);
constexpr UINT kStartDrag = WM_APP + 2;
// Width of the band along the edges that resizes the window, in logical pixels.
constexpr double kResizeBorder = 4.0;

HICON load_icon(int size) {
  // LR_SHARED leaves the handle with the system, so nobody here may destroy the icon.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                       MAKEINTRESOURCEW(KELVARN_ICON_GROUP_ID), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR | LR_SHARED));
}

// The class carries the program's own icons, whatever a window is given later.
void register_class(WNDPROC procedure) {
  // The static initialiser runs once per process, so the first window registers the class and
  // later calls do nothing. A failure is not retried; window creation then fails and leaves hwnd_
  // null.
  static const bool registered = [&] {
    const HICON big = load_icon(GetSystemMetrics(SM_CXICON));
    const HICON small = load_icon(GetSystemMetrics(SM_CXSMICON));
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = big;
    window_class.hIconSm = small;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = CreateSolidBrush(kBackground);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class) != 0;
  }();
  (void)registered;
}

// WS_VISIBLE is in neither result, which is why a new window stays hidden until show().
DWORD style_for(const WindowConfig& config) {
  if (config.decorations) return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  // No visible frame, but the sizing frame's behaviour: see WM_NCCALCSIZE. The system draws its
  // shadow only around a window with a caption style, which is never drawn either.
  DWORD style = WS_POPUP | WS_THICKFRAME | WS_SYSMENU | WS_CLIPCHILDREN;
  if (config.shadow) style |= WS_CAPTION;
  if (config.minimizable) style |= WS_MINIMIZEBOX;
  if (config.maximizable) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD ex_style_for(const WindowConfig& config) {
  DWORD style = config.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  if (config.always_on_top) style |= WS_EX_TOPMOST;
  return style;
}

// Logical to system pixels, rounded to the nearest with halves away from zero: 801 at 1.5 is
// 1201.5 and becomes 1202.
int scaled(double logical, double scale) {
  return static_cast<int>(std::lround(logical * scale));
}

// Call it straight after the failing call, since a further system call may overwrite the thread's
// last error.
Error system_error(const char* what) {
  return make_error(std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

WindowIcons program_icons() {
  return {load_icon(GetSystemMetrics(SM_CXICON)), load_icon(GetSystemMetrics(SM_CXSMICON))};
}

Win32ShellWindow::Win32ShellWindow(const WindowConfig& config, WindowIcons icons,
                                   std::function<void()> on_destroyed)
    : WindowBase(config.label, make_delayed_call(), std::move(on_destroyed)),
      config_(config),
      resizable_(config.resizable) {
  register_class(window_proc);
  auto wide_title = utf8_to_wide(config.title);
  const std::wstring title = wide_title ? *wide_title : std::wstring();
  // Created at the configured place in system pixels, then sized for its monitor's DPI below.
  const int x = config.x ? static_cast<int>(*config.x) : CW_USEDEFAULT;
  const int y = config.y ? static_cast<int>(*config.y) : CW_USEDEFAULT;
  hwnd_ = CreateWindowExW(ex_style_for(config), kClassName, title.c_str(), style_for(config), x, y,
                          static_cast<int>(config.width), static_cast<int>(config.height), nullptr,
                          nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return;
  if (!config.decorations && config.shadow) {
    // A frame reaching a pixel into the client area is what the shadow is drawn for.
    const MARGINS shadow_frame{1, 1, 1, 1};
    DwmExtendFrameIntoClientArea(hwnd_, &shadow_frame);
  }
  if (icons.big) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big));
  if (icons.small) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small));
  }
  const double scale = window_scale(hwnd_);
  SetWindowPos(hwnd_, nullptr, 0, 0, scaled(config.width, scale), scaled(config.height, scale),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

Win32ShellWindow::~Win32ShellWindow() {
  content_ = nullptr;
  forget_on_destroyed();
  if (hwnd_) DestroyWindow(hwnd_);
}

void Win32ShellWindow::show() {
  if (!hwnd_) return;
  // SW_SHOWNOACTIVATE shows the window without taking the focus from the one in use.
  ShowWindow(hwnd_, config_.focus ? SW_SHOW : SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd_);
}

void Win32ShellWindow::set_content(WindowContent* content) {
  content_ = content;
  // Fitted at once, since no WM_SIZE need follow; null only detaches the content.
  if (content_ && hwnd_) content_->fit(content_bounds());
}

RECT Win32ShellWindow::content_bounds() const {
  RECT client{};
  if (!hwnd_) return client;
  GetClientRect(hwnd_, &client);
  if (config_.decorations || IsZoomed(hwnd_)) return client;
  // The borders stay uncovered so that the window, not the page, gets the pointer there.
  const int border = resize_border();
  // An 800 x 600 client area at scale 1.5 has a border of 6 and yields 6, 6 to 794, 594. An area
  // narrower than both borders would turn inside out, so the lines below collapse it to an empty
  // rectangle.
  InflateRect(&client, -border, -border);
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

// Four logical pixels make 4 at scale 1.0 and 6 at 1.5. Zero, for a fixed-size window, lets the
// content cover everything and makes hit_test() report no edges.
int Win32ShellWindow::resize_border() const {
  return resizable_ ? scaled(kResizeBorder, window_scale(hwnd_)) : 0;
}

Result<HWND> Win32ShellWindow::alive() const {
  if (!hwnd_) return make_error("the window " + label() + " is gone");
  return hwnd_;
}

Result<PhysicalPosition> Win32ShellWindow::outer_position() const {
  auto window = alive();
  if (!window) return Error{window.error()};
  RECT rect{};
  if (!GetWindowRect(*window, &rect)) return system_error("GetWindowRect");
  return PhysicalPosition{rect.left, rect.top};
}

Result<PhysicalPosition> Win32ShellWindow::inner_position() const {
  auto window = alive();
  if (!window) return Error{window.error()};
  // The client area's own origin, converted to screen coordinates.
  POINT origin{0, 0};
  if (!ClientToScreen(*window, &origin)) return system_error("ClientToScreen");
  return PhysicalPosition{origin.x, origin.y};
}

Result<PhysicalSize> Win32ShellWindow::outer_size() const {
  auto window = alive();
  if (!window) return Error{window.error()};
  RECT rect{};
  if (!GetWindowRect(*window, &rect)) return system_error("GetWindowRect");
  return PhysicalSize{static_cast<std::uint32_t>(rect.right - rect.left),
                      static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

Result<PhysicalSize> Win32ShellWindow::inner_size() const {
  auto window = alive();
  if (!window) return Error{window.error()};
  RECT rect{};
  if (!GetClientRect(*window, &rect)) return system_error("GetClientRect");
  // A client rectangle starts at 0, 0, so right and bottom are the width and height. The resize
  // borders count as part of it, unlike in content_bounds().
  return PhysicalSize{static_cast<std::uint32_t>(rect.right),
                      static_cast<std::uint32_t>(rect.bottom)};
}

Result<double> Win32ShellWindow::scale_factor() const {
  auto window = alive();
  if (!window) return Error{window.error()};
  return window_scale(*window);
}

Result<std::optional<Monitor>> Win32ShellWindow::current_monitor() const {
  auto window = alive();
  if (!window) return Error{window.error()};
  // MONITOR_DEFAULTTONULL gives null rather than the nearest monitor when the window touches none,
  // and that becomes an empty optional, not an error.
  const HMONITOR monitor = MonitorFromWindow(*window, MONITOR_DEFAULTTONULL);
  if (!monitor) return std::optional<Monitor>{};
  return std::optional<Monitor>{describe_monitor(monitor)};
}

Result<std::optional<Monitor>> Win32ShellWindow::primary_monitor() const {
  // The primary monitor's top-left corner is the origin of the virtual screen. No window is
  // needed, so this still answers after the window is gone.
  const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!monitor) return std::optional<Monitor>{};
  return std::optional<Monitor>{describe_monitor(monitor)};
}

Result<std::vector<Monitor>> Win32ShellWindow::available_monitors() const {
  return all_monitors();
}

Result<void> Win32ShellWindow::set_position(LogicalPosition position) {
  auto window = alive();
  if (!window) return Error{window.error()};
  // The scale is that of the monitor the window is on before the move; x = 100 at 1.25 goes to
  // 125.
  const double scale = window_scale(*window);
  if (!SetWindowPos(*window, nullptr, scaled(position.x, scale), scaled(position.y, scale), 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return system_error("SetWindowPos");
  }
  return success();
}

Result<void> Win32ShellWindow::set_size(LogicalSize size) {
  auto window = alive();
  if (!window) return Error{window.error()};
  const double scale = window_scale(*window);
  // The size limits apply here too: WM_GETMINMAXINFO is asked while the size changes.
  if (!SetWindowPos(*window, nullptr, 0, 0, scaled(std::max(size.width, 0.0), scale),
                    scaled(std::max(size.height, 0.0), scale),
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return system_error("SetWindowPos");
  }
  return success();
}

Result<void> Win32ShellWindow::set_resizable(bool resizable) {
  auto window = alive();
  if (!window) return Error{window.error()};
  resizable_ = resizable;
  // In a frameless window the flag decides whether the resize band exists, so the content must
  // grow over it or shrink away from it.
  if (content_) content_->fit(content_bounds());
  return success();
}

Result<void> Win32ShellWindow::minimize() {
  auto window = alive();
  if (!window) return Error{window.error()};
  // ShowWindow returns the earlier visibility, not success, so there is no failure to report.
  ShowWindow(*window, SW_MINIMIZE);
  return success();
}

Result<void> Win32ShellWindow::set_keep_on_top(bool on) {
  auto window = alive();
  if (!window) return Error{window.error()};
  // The topmost state is changed through the z-order argument, so SWP_NOZORDER must not be among
  // the flags.
  if (!SetWindowPos(*window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
    return system_error("SetWindowPos");
  }
  return success();
}

Result<void> Win32ShellWindow::close() {
  auto window = alive();
  if (!window) return Error{window.error()};
  // Through the message queue, like the system's close: the caller's call returns first.
  if (!PostMessageW(*window, WM_CLOSE, 0, 0)) return system_error("PostMessage");
  return success();
}

Result<void> Win32ShellWindow::start_dragging() {
  auto window = alive();
  if (!window) return Error{window.error()};
  // The move loop runs outside the web view's callback that asked for it.
  if (!PostMessageW(*window, kStartDrag, 0, 0)) return system_error("PostMessage");
  return success();
}

Result<void> Win32ShellWindow::bring_to_front(const std::string&) {
  auto window = alive();
  if (!window) return Error{window.error()};
  // SW_RESTORE is kept for a minimised window because it would also shrink a maximised one to its
  // normal size.
  ShowWindow(*window, IsIconic(*window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(*window);
  BringWindowToTop(*window);
  return success();
}

void Win32ShellWindow::send_page_event(std::string_view name, const std::string& detail_json) {
  if (content_) content_->send_page_event(name, detail_json);
}

std::string Win32ShellWindow::title() const {
  if (!hwnd_) return config_.title;
  // The extra character is room for the terminator. The second resize cuts the text to the count
  // really copied, which can be less than the length announced.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
  return wide_to_utf8(text);
}

Result<bool> Win32ShellWindow::flag(WindowFlag flag) const {
  auto window = alive();
  if (!window) return Error{window.error()};
  switch (flag) {
    case WindowFlag::Fullscreen:
      return false;
    case WindowFlag::Minimized:
      return IsIconic(*window) != FALSE;
    case WindowFlag::Maximized:
      return IsZoomed(*window) != FALSE;
    case WindowFlag::Focused:
      // True only when this top-level window is the foreground one, whichever child holds the
      // keyboard focus.
      return GetForegroundWindow() == *window;
    case WindowFlag::Decorated:
      return config_.decorations;
    case WindowFlag::Resizable:
      return resizable_;
    case WindowFlag::Maximizable:
      return config_.maximizable;
    case WindowFlag::Minimizable:
      return config_.minimizable;
    case WindowFlag::Closable:
      return config_.closable;
    case WindowFlag::Visible:
      return IsWindowVisible(*window) != FALSE;
    case WindowFlag::Enabled:
      return IsWindowEnabled(*window) != FALSE;
    case WindowFlag::AlwaysOnTop:
      // Read from the live style, so it follows set_keep_on_top() and not just the configuration.
      return (GetWindowLongPtrW(*window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  }
  return make_error("unknown window flag");
}

void Win32ShellWindow::finish_page_impl(std::function<void()> done) {
  if (!content_) {
    done();
    return;
  }
  content_->finish_page(std::move(done));
}

void Win32ShellWindow::destroy_impl() {
  DestroyWindow(hwnd_);
}

void Win32ShellWindow::drag_now() {
  // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is the
  // right.
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  // Only while the press that asked for it is still held; a late request moves nothing.
  if (!hwnd_ || (GetAsyncKeyState(button) & 0x8000) == 0) return;
  // Any mouse capture is released first so that the system's move loop can take the pointer. The
  // made-up press on a caption starts that loop, although no caption is drawn.
  ReleaseCapture();
  SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

LRESULT Win32ShellWindow::hit_test(POINT screen) const {
  RECT rect{};
  GetWindowRect(hwnd_, &rect);
  const int border = resize_border();
  if (border == 0 || IsZoomed(hwnd_)) return HTCLIENT;
  // Right and bottom lie one past the last pixel, hence >= there and < here. With edges at 100 and
  // 900 and a border of 6, the bands are 100 to 105 and 894 to 899.
  const bool left = screen.x < rect.left + border;
  const bool right = screen.x >= rect.right - border;
  const bool top = screen.y < rect.top + border;
  const bool bottom = screen.y >= rect.bottom - border;
  // Corners come before edges, or a corner would be taken for a plain side.
  if (top && left) return HTTOPLEFT;
  if (top && right) return HTTOPRIGHT;
  if (bottom && left) return HTBOTTOMLEFT;
  if (bottom && right) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTCLIENT;
}

// The system has filled in its defaults beforehand, so a limit that is not configured keeps them.
// The scale is read on each request because the window may have changed monitors: a minimum width
// of 400 at 1.5 is 600.
void Win32ShellWindow::limit_size(MINMAXINFO& info) const {
  const double scale = window_scale(hwnd_);
  if (config_.min_width) info.ptMinTrackSize.x = scaled(*config_.min_width, scale);
  if (config_.min_height) info.ptMinTrackSize.y = scaled(*config_.min_height, scale);
  if (config_.max_width) info.ptMaxTrackSize.x = scaled(*config_.max_width, scale);
  if (config_.max_height) info.ptMaxTrackSize.y = scaled(*config_.max_height, scale);
}

LRESULT CALLBACK Win32ShellWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  // WM_NCCREATE carries the pointer given to CreateWindowExW; storing hwnd_ here lets handle()
  // work before the constructor has received the handle.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32ShellWindow*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32ShellWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, and some after WM_DESTROY has cleared the pointer; both
  // get the default treatment.
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  // An exception must not travel through the system's code that called this procedure.
  try {
    return self->handle(message, wparam, lparam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

LRESULT Win32ShellWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND hwnd = hwnd_;
  switch (message) {
    case WM_NCCALCSIZE:
      if (wparam && !config_.decorations) {
        // The whole window is client area: no frame is drawn. Maximised, the sizing frame
        // would hang over the monitor's edges, so it is taken off.
        if (IsZoomed(hwnd)) {
          auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
          const int frame = GetSystemMetricsForDpi(SM_CXSIZEFRAME, GetDpiForWindow(hwnd)) +
                            GetSystemMetricsForDpi(SM_CXPADDEDBORDER, GetDpiForWindow(hwnd));
          InflateRect(&params->rgrc[0], -frame, -frame);
        }
        return 0;
      }
      break;
    case WM_NCHITTEST:
      if (!config_.decorations) return hit_test(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      break;
    case WM_GETMINMAXINFO:
      limit_size(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && content_) content_->fit(content_bounds());
      emit(WindowEventKind::Resized);
      return 0;
    case WM_MOVE:
      emit(WindowEventKind::Moved);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        emit(WindowEventKind::Unfocused);
      } else {
        emit(WindowEventKind::Focused);
        if (content_) content_->take_focus();
      }
      return 0;
    case kStartDrag:
      drag_now();
      return 0;
    case WM_CLOSE:
      request_close();
      return 0;
    case WM_DESTROY: {
      hwnd_ = nullptr;
      content_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      destroyed();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace kelvarn::win32
