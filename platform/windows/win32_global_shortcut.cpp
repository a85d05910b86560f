#include "platform/windows/win32_global_shortcut.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string_view>

#include "platform/accelerator_text.h"
#include "platform/combination_label.h"
#include "platform/os_error.h"
#include "platform/windows/message_window.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// One id is enough, because bind releases the old combination before it registers another.
constexpr int kHotKeyId = 1;
constexpr const wchar_t* kWindowClass = L"Kelvarn.GlobalShortcut";

// Ties one spelling of a key to its virtual key and to the text shown to the user. virtual_key_of
// and key_label share the table, so a new key needs one row.
struct NamedKey {
  std::string_view name;  // as the accelerator text writes it
  UINT virtual_key;
  std::string_view label;
};

// The size must match the rows: a spare row would have an empty name and match an empty key.
constexpr std::array<NamedKey, 16> kNamedKeys{{
    {"space", VK_SPACE, "Space"},
    {"Return", VK_RETURN, "Enter"},
    {"Print", VK_SNAPSHOT, "Print Screen"},
    {"Up", VK_UP, "Up"},
    {"Down", VK_DOWN, "Down"},
    {"Left", VK_LEFT, "Left"},
    {"Right", VK_RIGHT, "Right"},
    {"BackSpace", VK_BACK, "Backspace"},
    {"Page_Up", VK_PRIOR, "Page Up"},
    {"Page_Down", VK_NEXT, "Page Down"},
    {"Insert", VK_INSERT, "Insert"},
    {"Delete", VK_DELETE, "Delete"},
    {"Home", VK_HOME, "Home"},
    {"End", VK_END, "End"},
    {"Tab", VK_TAB, "Tab"},
    {"Pause", VK_PAUSE, "Pause"},
}};

// The match is exact, case included: "Up" is found, "up" is not. The pointer leads into the
// constant table and stays valid.
const NamedKey* named_key(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// F1 to F24: the number, else 0.
int function_key_number(std::string_view name) {
  // At most two digits can follow the F, so number cannot overflow.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
  int number = 0;
  for (const char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  // Refusing a leading zero leaves each key one spelling: F5 gives 5, while F05 and F25 give 0.
  return number >= 1 && number <= 24 && name[1] != '0' ? number : 0;
}

// The one character the key names (a letter, a digit, a sign), else nullopt.
std::optional<wchar_t> single_character(std::string_view name) {
  const Result<std::wstring> wide = utf8_to_wide(name);
  // A character that takes two UTF-16 units, such as an emoji, is refused too, since VkKeyScanW
  // takes one unit.
  if (!wide || wide->size() != 1) return std::nullopt;
  return wide->front();
}

// The virtual key on this keyboard for the key's name; 0 when it has none.
UINT virtual_key_of(std::string_view name) {
  if (const NamedKey* key = named_key(name)) return key->virtual_key;
  // VK_F1 to VK_F24 are consecutive: F5 gives VK_F1 + 4, which is VK_F5.
  if (const int number = function_key_number(name)) return VK_F1 + static_cast<UINT>(number - 1);
  const auto character = single_character(name);
  if (!character) return 0;
  // Uses the calling thread's keyboard layout at the time of the bind; a later change of layout
  // does not move the registered key.
  const SHORT scan = VkKeyScanW(*character);
  // The low byte is the key; the high byte the shift state it needs, which the combination's own
  // modifiers give or not, as the user pressed them.
  if (scan == -1 || LOBYTE(scan) == 0xFF) return 0;
  return LOBYTE(scan);
}

// A name outside the table, such as F5, is shown as it is, except that a single letter from a to z
// becomes a capital.
std::string key_label(std::string_view name) {
  if (const NamedKey* key = named_key(name)) return std::string(key->label);
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    return std::string(1, static_cast<char>(name[0] - 'a' + 'A'));
  }
  return std::string(name);
}

}  // namespace

// The window's handler captures this object's address, so it must stay in place while the window
// exists; the owner's unique_ptr sees to that.
struct Win32GlobalShortcut::HotKey {
  std::unique_ptr<MessageWindow> window;
  bool registered = false;
  std::function<void()> on_press;

  Result<void> ensure_window() {
    return ensure_message_window(window, kWindowClass, [this](UINT message, WPARAM wparam, LPARAM) {
      if (message != WM_HOTKEY || static_cast<int>(wparam) != kHotKeyId) return false;
      // Null after unbind, so a press still waiting in the message queue then does nothing.
      if (on_press) on_press();
      return true;
    });
  }
};

Win32GlobalShortcut::Win32GlobalShortcut() : hot_key_(std::make_unique<HotKey>()) {}

Win32GlobalShortcut::~Win32GlobalShortcut() {
  unbind();
}

std::string Win32GlobalShortcut::label(const std::string& accelerator) const {
  const auto parsed = parse_accelerator_text(accelerator);
  if (!parsed) return {};
  return combination_label(*parsed, key_label(parsed->key), "Win");
}

Result<void> Win32GlobalShortcut::bind(const std::string& accelerator,
                                       std::function<void()> on_press) {
  // Released first, so that binding the same combination again does not collide with this object's
  // own registration.
  unbind();
  const auto parsed = parse_accelerator_text(accelerator);
  if (!parsed) return make_error(accelerator + " is not a key combination");
  // A key alone, or with Shift only, would be taken from every program's typing.
  if (!parsed->control && !parsed->alt && !parsed->super) {
    return make_error("A shortcut needs Ctrl, Alt or Win");
  }
  const UINT key = virtual_key_of(parsed->key);
  if (key == 0) return make_error("The keyboard has no key for " + label(accelerator));
  if (const Result<void> made = hot_key_->ensure_window(); !made) return made;
  UINT modifiers = MOD_NOREPEAT;
  if (parsed->control) modifiers |= MOD_CONTROL;
  if (parsed->alt) modifiers |= MOD_ALT;
  if (parsed->shift) modifiers |= MOD_SHIFT;
  if (parsed->super) modifiers |= MOD_WIN;
  if (!RegisterHotKey(hot_key_->window->handle(), kHotKeyId, modifiers, key)) {
    // Read at once, because a later system call may overwrite the last error.
    const DWORD error = GetLastError();
    if (error == ERROR_HOTKEY_ALREADY_REGISTERED) {
      return make_error(label(accelerator) + " is already taken by another program");
    }
    return make_error(label(accelerator) +
                      " cannot be taken: " + os_error_text(static_cast<int>(error)));
  }
  hot_key_->registered = true;
  hot_key_->on_press = std::move(on_press);
  return success();
}

void Win32GlobalShortcut::unbind() {
  // registered is true only after a successful bind, so the window, still null before the first
  // one, is not touched without need.
  if (hot_key_->registered) UnregisterHotKey(hot_key_->window->handle(), kHotKeyId);
  hot_key_->registered = false;
  hot_key_->on_press = nullptr;
}

}  // namespace kelvarn
