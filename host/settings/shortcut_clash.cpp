#include "host/settings/shortcut_clash.h"

#include <algorithm>
#include <cctype>

#include "platform/accelerator_text.h"

namespace kelvarn {
namespace {

bool same_key(std::string_view first, std::string_view second) {
  return std::equal(
      first.begin(), first.end(), second.begin(), second.end(),
      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

bool same_combination(std::string_view first, std::string_view second) {
  if (first.empty() || second.empty()) return false;
  const std::optional<AcceleratorText> a = parse_accelerator_text(first);
  const std::optional<AcceleratorText> b = parse_accelerator_text(second);
  // A text that is no combination is bound by no one: only its very spelling is the same.
  if (!a || !b) return same_key(first, second);
  return a->control == b->control && a->alt == b->alt && a->shift == b->shift &&
         a->super == b->super && same_key(a->key, b->key);
}

std::optional<std::string> shortcut_clash(const HostSettings& next, std::string_view changed_key) {
  const auto changed =
      std::find_if(kShortcutSettings.begin(), kShortcutSettings.end(),
                   [&](const ShortcutSetting& s) { return s.field.key == changed_key; });
  if (changed == kShortcutSettings.end()) return std::nullopt;
  for (const ShortcutSetting& other : kShortcutSettings) {
    if (other.field.key == changed_key) continue;
    if (same_combination(next.*changed->field.member, next.*other.field.member)) {
      return std::string(other.name) + " already uses this combination";
    }
  }
  return std::nullopt;
}

}  // namespace kelvarn
