#pragma once

// What the setup hook may do with the running application.

#include <string_view>

namespace kelvarn {

class Window;

class App {
 public:
  virtual ~App() = default;
  // The window with this label, or null when there is none.
  virtual Window* window(std::string_view label) = 0;
};

}  // namespace kelvarn
