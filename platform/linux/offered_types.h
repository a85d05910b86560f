#pragma once

// The MIME types another program offers its clipboard content or a drag in, as the compositor or
// the X server passes them on. The list is the offering program's to make, so it is kept within
// bounds: only names a MIME type or an X11 target can have, each once, and no more than a
// clipboard owner needs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarn {

class OfferedTypes {
 public:
  static constexpr std::size_t kMaxTypes = 128;
  static constexpr std::size_t kMaxNameLength = 255;

  // Keeps the name unless it is empty, too long, holds a byte outside printable ASCII, is
  // already kept, or kMaxTypes are.
  void add(std::string_view name);
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace kelvarn
