#pragma once

#include <memory>
#include <string>

#include "platform/file_manager.h"
#include "platform/notifier.h"

namespace kelvarn {

// Saved-file and failure notices as the system shows a program's notices without an installed app
// identity: a notification-area icon that is there only while its balloon is (shown as a toast on
// current Windows). A click on a saved file's notice opens the folder in the file manager. Where
// the system has no notification area, nothing is shown. Must be used on a thread with a message
// loop.
// The message the notice's icon sends to its window (WM_APP + 7), the event in lparam's low word.
inline constexpr unsigned kNoticeIconMessage = 0x8000 + 7;

class Win32Notifier final : public Notifier {
 public:
  explicit Win32Notifier(FileManager& file_manager);
  ~Win32Notifier() override;
  Win32Notifier(const Win32Notifier&) = delete;
  Win32Notifier& operator=(const Win32Notifier&) = delete;

  void notify(const SavedNotice& notice) override;
  void notify_failure(const FailureNotice& notice) override;

  struct Tray;

 private:
  // The balloon with its title, text and the system's icon for its kind (NIIF_*).
  void show(const SavedNotice& notice, const std::string& text, unsigned long kind);

  std::unique_ptr<Tray> tray_;
};

}  // namespace kelvarn
