#pragma once

// The collisions every system's free names must get right; each system's test adds its own
// (links, letter case, attributes).

#include <string>
#include <vector>

namespace kelvarn::test {

struct Collision {
  const char* title;
  std::vector<std::string> present;  // entries already in the folder ("name/" for a folder)
  std::string wanted;
  std::string expected;
};

inline std::vector<Collision> common_collisions() {
  return {
      {"empty folder", {}, "shot.png", "shot.png"},
      {"name taken", {"shot.png"}, "shot.png", "shot (2).png"},
      {"two taken", {"shot.png", "shot (2).png"}, "shot.png", "shot (3).png"},
      {"gap in the numbers", {"shot.png", "shot (3).png"}, "shot.png", "shot (2).png"},
      {"only a numbered one", {"shot (2).png"}, "shot.png", "shot.png"},
      {"a folder of that name", {"shot.png/"}, "shot.png", "shot (2).png"},
      {"compound ending", {"a.tar.gz"}, "a.tar.gz", "a (2).tar.gz"},
  };
}

}  // namespace kelvarn::test
