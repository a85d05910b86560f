#pragma once

// No two of the program's global shortcuts may be one combination: a press could only do one
// of the two things.

#include <optional>
#include <string>
#include <string_view>

#include "host/settings/host_settings.h"

namespace kelvarn {

// Whether two accelerators (GTK's form, "<Control><Alt>v") name one combination, whatever the
// order and spelling of their modifiers. An empty one names none.
bool same_combination(std::string_view first, std::string_view second);

// Why the record cannot be kept once the shortcut under changed_key has its new value: another
// shortcut already uses that combination. nullopt when none does.
std::optional<std::string> shortcut_clash(const HostSettings& next, std::string_view changed_key);

}  // namespace kelvarn
