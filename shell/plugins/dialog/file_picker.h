#pragma once

// The system's file and folder chooser, as the dialog plug-in needs it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace kelvarn {

class Window;

struct PickRequest {
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::optional<std::string> default_path;  // where the chooser starts; the home folder if unset
  Window* parent = nullptr;
};

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // Calls done exactly once on the main loop: the chosen paths, empty when the user cancelled.
  virtual void pick(PickRequest request,
                    std::function<void(Result<std::vector<std::string>>)> done) = 0;
};

}  // namespace kelvarn
