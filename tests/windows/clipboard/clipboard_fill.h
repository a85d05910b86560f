#pragma once

// The Windows clipboard filled by the test, as another program fills it.

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec/rgba_image.h"

namespace kelvarn::windows_test {

// One clipboard format and its bytes.
using Entry = std::pair<UINT, std::vector<std::uint8_t>>;

// The registered "PNG" format that image programs put their PNG file under.
UINT png_format();

// The image as a PNG file; empty if it cannot be encoded.
std::vector<std::uint8_t> png_of(const RgbaImage& image);

// Replaces the clipboard's contents with the entries, in order.
void put_on_clipboard(const std::vector<Entry>& entries);

// CF_UNICODETEXT's bytes: the text and its NUL.
std::vector<std::uint8_t> text_entry(const wchar_t* text);

// A CF_HDROP entry as Explorer makes it: the header, then the names, each ended by a NUL, and
// one more NUL. `cut` drops that many bytes from the end, to make a damaged one.
std::vector<std::uint8_t> drop_entry(const std::vector<std::wstring>& names, bool wide = true,
                                     std::size_t cut = 0);

}  // namespace kelvarn::windows_test
