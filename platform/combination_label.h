#pragma once

// A key combination as the program writes it for people, in one order on every system: Ctrl,
// Alt, Shift, the logo key, then the key ("Ctrl+Shift+S").

#include <string>
#include <string_view>

#include "platform/accelerator_text.h"

namespace kelvarn {

// The modifiers are the combination's; the key's own label and the logo key's name ("Super",
// "Win") are the system's.
std::string combination_label(const AcceleratorText& combination, std::string_view key_label,
                              std::string_view logo_label);

}  // namespace kelvarn
