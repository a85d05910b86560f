#pragma once

namespace kelvarn {

// The separator the system puts between a folder and a name.
char path_separator();

// Whether the character separates the parts of a path on this system.
bool is_path_separator(char c);

}  // namespace kelvarn
