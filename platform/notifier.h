#pragma once

#include <string>

namespace kelvarn {

// A saved file, told to the desktop. The notification offers to open the folder and to copy
// the file's path.
struct SavedNotice {
  std::string summary;  // "Saved shot.png to Screens"
  std::string body;
  std::string folder;
  std::string file_path;
};

// A save that failed, told to the desktop with its reason; it offers nothing to do.
struct FailureNotice {
  std::string summary;  // "Nothing saved to Screens"
  std::string body;     // the reason
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows the notice if the desktop has a notification service; returns at once. Without a
  // service nothing happens: the panel's own message is enough.
  virtual void notify(const SavedNotice& notice) = 0;
  virtual void notify_failure(const FailureNotice& notice) = 0;
};

}  // namespace kelvarn
