/*
 * Collects type names in the order they are offered, silently passing over those that break the
 * bounds.
 */
#include "platform/linux/offered_types.h"

#include <algorithm>

namespace kelvarn {
namespace {

bool is_plausible_name(std::string_view name) {
  if (name.empty() || name.size() > OfferedTypes::kMaxNameLength) return false;
  // A byte from 0x80 up fails here whether char is signed or unsigned.
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c < 0x7f; });
}

}  // namespace

void OfferedTypes::add(std::string_view name) {
  if (names_.size() >= kMaxTypes || !is_plausible_name(name)) return;
  if (std::find(names_.begin(), names_.end(), name) != names_.end()) return;
  names_.emplace_back(name);
}

}  // namespace kelvarn
