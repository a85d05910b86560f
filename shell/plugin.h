#pragma once

// A plug-in answers the operations "plugin:<name>|<operation>" that the access list lets through.

#include <string>
#include <string_view>

#include "shell/invocation.h"

namespace kelvarn {

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // Must answer through invocation.responder exactly once (now or later). An operation the
  // plug-in does not provide is rejected with a clear text of its own.
  virtual void invoke(std::string_view operation, Invocation invocation) = 0;

  // Script run in the page before the page's own script; empty for none.
  virtual std::string init_script() const { return {}; }

  // Called once when the event loop exits, before the process ends.
  virtual void on_exit() {}
};

}  // namespace kelvarn
