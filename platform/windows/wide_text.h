#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// UTF-8 to the UTF-16 that the wide Windows functions take. Invalid UTF-8 is an error, never a
// silent replacement: a mangled path could name some other file.
Result<std::wstring> utf8_to_wide(std::string_view text);

// A path for the wide Windows functions: UTF-8 to UTF-16, and a NUL byte refused because the
// system would read only the part before it.
Result<std::wstring> wide_path(std::string_view path);

// UTF-16 from the system to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string wide_to_utf8(std::wstring_view text);

// At most max_units UTF-16 units of the text, for the system's fixed-size text fields: cut
// short between characters, never inside one made of two units. Invalid UTF-8 gives nothing.
std::wstring wide_prefix(std::string_view text, std::size_t max_units);

}  // namespace kelvarn
