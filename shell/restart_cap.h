#pragma once

// Counts the restarts of something that keeps failing, up to a fixed number.

namespace kelvarn {

class RestartCap {
 public:
  explicit constexpr RestartCap(int most) : left_(most) {}

  // Whether one more restart is allowed; taking it counts it.
  bool take() {
    if (left_ <= 0) return false;
    --left_;
    return true;
  }

 private:
  int left_;
};

}  // namespace kelvarn
