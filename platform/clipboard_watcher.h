#pragma once

// Tells when another program puts something new on the clipboard, as it happens (no polling).

#include <functional>

#include "common/result.h"

namespace kelvarn {

class ClipboardWatcher {
 public:
  virtual ~ClipboardWatcher() = default;
  // on_change runs on the main loop each time another program takes the clipboard; changes made
  // by this program itself are not reported. Fails, saying why, where the session cannot tell.
  virtual Result<void> start(std::function<void()> on_change) = 0;
  virtual void stop() = 0;
};

}  // namespace kelvarn
