#pragma once

// One panel per user: two processes would each hold a copy of the state and save it whole, so the
// last to save would drop the other's changes. A start finds out here whether a panel already runs
// and, if so, asks that one to come to the front instead of opening another.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"

namespace kelvarn {

// The panel as this process holds it, for as long as this object lives.
class PrimaryInstance {
 public:
  // A later start's request to come to the front, with the activation token of that start (the
  // desktop's startup notification id, "" when it had none).
  using ActivateHandler = std::function<void(const std::string& activation_token)>;

  virtual ~PrimaryInstance() = default;

  // Called on the main loop for each request; requests that came before a handler was set are
  // handed to it at once.
  virtual void on_activate(ActivateHandler handler) = 0;
};

struct InstanceClaim {
  // Null when another process holds the panel.
  std::unique_ptr<PrimaryInstance> primary;
  // When another process holds it: whether that one was asked to come to the front (there is no
  // way to reach it without a session bus).
  bool running_one_activated = false;
};

// Claims the panel for this process: the well-known name app_id on the session bus where one can
// be reached, and always an exclusive lock on lock_file, which also keeps out a start on another
// bus or on none. Both end with the process, however it ends. When another process holds the
// name, it is asked to come to the front with activation_token; one that holds only the lock
// cannot be reached. An error when the running panel could not be reached.
Result<InstanceClaim> claim_single_instance(const std::string& app_id,
                                            const std::filesystem::path& lock_file,
                                            const std::string& activation_token);

}  // namespace kelvarn
