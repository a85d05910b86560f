// Key combinations as people read them: the modifiers in one order whatever order they were
// pressed or written in, the key and the logo key as the system names them.

#include "platform/combination_label.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvarn {
namespace {

// The modifiers by their initials: c(trl), a(lt), s(hift), l(ogo).
AcceleratorText with_modifiers(std::string_view initials) {
  AcceleratorText combination;
  combination.control = initials.find('c') != std::string_view::npos;
  combination.alt = initials.find('a') != std::string_view::npos;
  combination.shift = initials.find('s') != std::string_view::npos;
  combination.super = initials.find('l') != std::string_view::npos;
  return combination;
}

TEST(CombinationLabel, WritesTheModifiersInOneOrder) {
  struct Case {
    std::string_view modifiers;
    std::string key_label;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"sc", "S", "Ctrl+Shift+S"},
      {"ac", "V", "Ctrl+Alt+V"},
      {"lsa", "Page Up", "Alt+Shift+Super+Page Up"},
      {"lsac", "F5", "Ctrl+Alt+Shift+Super+F5"},
      {"l", "Space", "Super+Space"},
      {"", "Print", "Print"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combination_label(with_modifiers(c.modifiers), c.key_label, "Super"), c.expected)
        << c.modifiers;
  }
  EXPECT_EQ(combination_label(with_modifiers("ls"), "S", "Win"), "Shift+Win+S");
}

}  // namespace
}  // namespace kelvarn
