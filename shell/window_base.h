#pragma once

// What the shell's windows do alike whatever the toolkit: their listeners, and the close every
// path takes (the window manager's, the page's, the program's): CloseRequested to the listeners,
// then the page's chance to finish within kPageCloseBound, then the window goes. A backend fills
// in the toolkit calls through the *_impl hooks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/delayed_call.h"
#include "shell/shell_window.h"

namespace kelvarn {

class WindowBase : public ShellWindow {
 public:
  // close_bound ends a page's wait that takes too long; on_destroyed runs once, when the toolkit
  // has destroyed the window.
  WindowBase(std::string label, std::unique_ptr<DelayedCall> close_bound,
             std::function<void()> on_destroyed);
  ~WindowBase() override;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  std::string label() const final { return label_; }
  // An empty listener is dropped.
  void add_event_listener(WindowEventListener listener) final;

  // Once per window: later requests, and those after the window is gone, do nothing.
  void request_close();
  bool closing() const { return closing_; }
  // Whether the toolkit's window is still there.
  bool is_open() const { return is_open_impl(); }

 protected:
  // Tells every listener present now; a failing listener stops neither the others nor the
  // toolkit's callback it runs in.
  void emit(WindowEventKind kind);
  // The backend's word that the toolkit has destroyed the window (its handles already let go).
  void destroyed();
  // For a backend destroying its window itself, on the way out: on_destroyed is not run.
  void forget_on_destroyed() { on_destroyed_ = nullptr; }

  // Whether the toolkit's window is still there.
  virtual bool is_open_impl() const = 0;
  // Lets the page finish its work; done runs once it has (at most once; perhaps never).
  virtual void finish_page_impl(std::function<void()> done) = 0;
  // Destroys the toolkit's window, now or from its loop; destroyed() follows.
  virtual void destroy_impl() = 0;

 private:
  void page_finished();

  std::string label_;
  std::unique_ptr<DelayedCall> close_bound_;
  std::function<void()> on_destroyed_;
  std::vector<WindowEventListener> listeners_;
  bool closing_ = false;
  // A page's late answer finds the window through here, or not at all.
  std::shared_ptr<WindowBase*> self_;
};

}  // namespace kelvarn
