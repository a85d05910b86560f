#pragma once

// The "quick_save" plug-in: saves the one clipboard item into a folder with no dialog, holds
// the global shortcut that asks the page for such a save, and watches the clipboard for new
// items to save the same way.
//
//   save {folderPath, holsterName, imageName, noteName, watched?}
//        -> {kind: "image"|"text"|"files", names, failures, message}
//        watched names an item the watch took; without it the clipboard is read now
//   no_holster -> null: the page has no active holster for a press; the desktop is told, as of
//        a failed save
//   listen -> {waiting, watching, watched}: the page hears the shortcut from now on; waiting
//        counts the presses made before, and watched names the items the watch took before
//        (oldest first, the newest few), which the page then saves; watching: the watch is on
//   cancel {copy} -> null: stops the copy of that number (its progress events carry it), with
//        every way of saving; one that has ended already is left as it is
//   shortcut -> {accelerator, label, error, heldByDesktop}: heldByDesktop when the desktop holds
//        it (its portal), which then shows the label it bound and changes it in its own settings
//
// The shortcut and the watch are changed through the host's settings only, so that what is in
// force is always what is kept.
//
// Page events: "kelvarn:quick-save-requested" (the shortcut was pressed: null; the watch took a
// new item: {watched}), "kelvarn:quick-save-progress" {copy, bytesDone, bytesTotal} during copies
// that take a while, "kelvarn:clipboard-watch" {watching} when the watch is turned on or off, and
// "kelvarn:quick-save-shortcut" (null) when the shortcut's answer may have changed.

#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "quicksave/clipboard_watch.h"
#include "shell/plugin.h"

namespace kelvarn {

class ClipboardReader;
class ClipboardWatcher;
class GlobalShortcut;
class Notifier;
class Window;

struct QuickSaveServices {
  ClipboardReader* clipboard = nullptr;
  Notifier* notifier = nullptr;         // null: no desktop notifications
  GlobalShortcut* shortcut = nullptr;   // null: no global shortcut on this desktop
  ClipboardWatcher* watcher = nullptr;  // null: the clipboard cannot be watched here
  // Asked at each save: the user may turn desktop notifications off; unset means on.
  std::function<bool()> notifications_on;
  std::function<void(std::function<void()>)> post_to_main_loop;
};

inline constexpr const char* kDefaultShortcut = "<Control><Alt>v";

class QuickSavePlugin final : public Plugin {
 public:
  explicit QuickSavePlugin(QuickSaveServices services);
  ~QuickSavePlugin() override;

  std::string_view name() const override { return "quick_save"; }
  void invoke(std::string_view operation, Invocation invocation) override;
  void on_exit() override;

  // The window whose page hears the shortcut; the shortcut is taken from then on.
  void attach(Window* window, const std::string& accelerator = kDefaultShortcut);

  // Takes a new combination; when it cannot be taken the one before stays in use and the
  // error says why.
  Result<void> use_shortcut(const std::string& accelerator);

  // Turns the watch on or off, or changes what it saves; the page is told. When it cannot be
  // turned on, it stays off and the error says why.
  Result<void> use_watch(WatchChoice choice);

  // Shared with the copying threads' replies, which may arrive after the plug-in is gone.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kelvarn
