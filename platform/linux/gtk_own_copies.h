#pragma once

#include "platform/linux/own_copies.h"

namespace kelvarn {

// Notes each time a window of this program takes the X11 CLIPBOARD selection (the X server's
// XFixes news, which GTK hands on as "owner-change"), for telling the compositor's news of
// those copies apart from other programs' copies.
class GtkOwnCopies {
 public:
  GtkOwnCopies();
  ~GtkOwnCopies();
  GtkOwnCopies(const GtkOwnCopies&) = delete;
  GtkOwnCopies& operator=(const GtkOwnCopies&) = delete;

  // Whether the clipboard's news now is of this program's own copy.
  bool take() { return copies_.take(OwnCopies::Clock::now()); }

 private:
  struct Connection;
  friend struct Connection;

  OwnCopies copies_;
  // The GTK clipboard object and the handler's id; opaque so that users need no toolkit headers.
  void* clipboard_ = nullptr;
  unsigned long handler_ = 0;
};

}  // namespace kelvarn
