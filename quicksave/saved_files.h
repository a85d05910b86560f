#pragma once

// Files the program has just saved, known to the page by a number. The host keeps each one's
// path as the system gave it: a name that is not UTF-8 cannot make the round trip through the
// page's text, so the page hands back the number, never the path.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace kelvarn {

class SavedFiles {
 public:
  // Beyond this many, the oldest is let go: only the last messages can be dragged out.
  static constexpr std::size_t kLimit = 16;

  std::uint64_t remember(std::string path);
  // The path remembered under id; null when it is not (never given, or let go).
  const std::string* path(std::uint64_t id) const;

 private:
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::string> paths_;
};

}  // namespace kelvarn
