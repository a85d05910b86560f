#pragma once

// The accelerator text the page and the settings use for the global shortcut ("<Control><Alt>v"),
// read without a toolkit: for systems whose shortcuts are not bound through GTK.

#include <optional>
#include <string>
#include <string_view>

namespace kelvarn {

struct AcceleratorText {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool super = false;  // the logo key
  std::string key;     // what follows the modifiers: "v", "F5", "Page_Up"
};

// Modifiers are read as GTK reads them (any letter case; <Ctrl> and <Primary> for <Control>,
// <Mod1> for <Alt>, <Meta> for <Super>). nullopt: an unknown modifier, an unclosed bracket, or
// no key after the modifiers.
std::optional<AcceleratorText> parse_accelerator_text(std::string_view text);

}  // namespace kelvarn
