/*
 * Turns text such as "<Ctrl><Alt>v" into flags and a key by taking bracketed modifiers off the
 * front until something else begins. The key keeps its letter case and is not checked against
 * known names.
 */
#include "platform/accelerator_text.h"

#include <algorithm>
#include <cctype>

namespace kelvarn {
namespace {

std::string lowercase(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Sets the flag the modifier's name stands for; false when it names none.
bool add_modifier(std::string_view name, AcceleratorText& parsed) {
  const std::string lower = lowercase(name);
  if (lower == "control" || lower == "ctrl" || lower == "primary") {
    parsed.control = true;
  } else if (lower == "alt" || lower == "mod1") {
    parsed.alt = true;
  } else if (lower == "shift") {
    parsed.shift = true;
  } else if (lower == "super" || lower == "meta") {
    parsed.super = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<AcceleratorText> parse_accelerator_text(std::string_view text) {
  AcceleratorText parsed;
  while (!text.empty() && text.front() == '<') {
    const auto close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    // With "<Ctrl>v" close is 5: the name is the 4 characters from index 1, and dropping 6 leaves
    // "v". An empty "<>" names no modifier and is refused.
    if (!add_modifier(text.substr(1, close - 1), parsed)) return std::nullopt;
    text.remove_prefix(close + 1);
  }
  if (text.empty()) return std::nullopt;
  parsed.key = std::string(text);
  return parsed;
}

}  // namespace kelvarn
