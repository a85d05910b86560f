#include "shell/window_base.h"

#include <utility>

#include "shell/lifecycle_limits.h"

namespace kelvarn {

WindowBase::WindowBase(std::string label, std::unique_ptr<DelayedCall> close_bound,
                       std::function<void()> on_destroyed)
    : label_(std::move(label)),
      close_bound_(std::move(close_bound)),
      on_destroyed_(std::move(on_destroyed)),
      self_(std::make_shared<WindowBase*>(this)) {}

WindowBase::~WindowBase() {
  *self_ = nullptr;
}

void WindowBase::add_event_listener(WindowEventListener listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void WindowBase::emit(WindowEventKind kind) {
  const WindowEvent event{kind};
  // A listener may add listeners; iterate over the ones present now.
  const std::vector<WindowEventListener> listeners = listeners_;
  for (const WindowEventListener& listener : listeners) {
    try {
      listener(event);
    } catch (...) {
      // A failing listener must neither stop the others nor unwind into the toolkit.
    }
  }
}

void WindowBase::request_close() {
  if (closing_ || !is_open_impl()) return;
  closing_ = true;
  emit(WindowEventKind::CloseRequested);
  if (!is_open_impl()) return;  // a listener destroyed it
  if (close_bound_) close_bound_->start(kPageCloseBound, [this] { page_finished(); });
  finish_page_impl([held = std::weak_ptr<WindowBase*>(self_)] {
    const auto self = held.lock();
    if (self && *self) (*self)->page_finished();
  });
}

void WindowBase::page_finished() {
  if (close_bound_) close_bound_->cancel();
  if (is_open_impl()) destroy_impl();
}

void WindowBase::destroyed() {
  if (close_bound_) close_bound_->cancel();
  emit(WindowEventKind::Destroyed);
  if (auto done = std::move(on_destroyed_)) done();
}

}  // namespace kelvarn
