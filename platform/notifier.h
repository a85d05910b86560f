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

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows the notice if the desktop has a notification service; returns at once. Without a
  // service nothing happens: the panel's own message is enough.
  virtual void notify(const SavedNotice& notice) = 0;
};

}  // namespace kelvarn
