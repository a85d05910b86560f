#include "platform/combination_label.h"

namespace kelvarn {

std::string combination_label(const AcceleratorText& combination, std::string_view key_label,
                              std::string_view logo_label) {
  std::string label;
  if (combination.control) label += "Ctrl+";
  if (combination.alt) label += "Alt+";
  if (combination.shift) label += "Shift+";
  if (combination.super) label.append(logo_label).append("+");
  return label.append(key_label);
}

}  // namespace kelvarn
