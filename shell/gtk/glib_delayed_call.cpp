// The delayed call of the GTK shell: a GLib timeout on the default main context.

#include <glib.h>

#include <utility>

#include "shell/delayed_call.h"

namespace kelvarn {
namespace {

// Holds at most one timeout: starting again replaces the earlier one. GLib keeps a bare pointer to
// this object, hence no copying, and the destructor removes the source.
class GlibDelayedCall final : public DelayedCall {
 public:
  GlibDelayedCall() = default;
  GlibDelayedCall(const GlibDelayedCall&) = delete;
  GlibDelayedCall& operator=(const GlibDelayedCall&) = delete;
  ~GlibDelayedCall() override { cancel(); }

  void start(std::chrono::milliseconds delay, std::function<void()> task) override {
    cancel();
    task_ = std::move(task);
    // A negative delay cast to guint would become a very long one.
    const auto ms = delay.count() < 0 ? 0 : delay.count();
    source_ = g_timeout_add(static_cast<guint>(ms), &GlibDelayedCall::fire, this);
  }

  void cancel() override {
    if (source_ != 0) g_source_remove(source_);
    source_ = 0;
    task_ = nullptr;
  }

  bool pending() const override { return source_ != 0; }

 private:
  static gboolean fire(gpointer data) {
    auto* self = static_cast<GlibDelayedCall*>(data);
    // Cleared before the task runs, so the task may call start() again; the return value then ends
    // only the old source.
    self->source_ = 0;
    run_due_task(self->task_);
    return G_SOURCE_REMOVE;
  }

  guint source_ = 0;
  std::function<void()> task_;
};

}  // namespace

std::unique_ptr<DelayedCall> make_delayed_call() {
  return std::make_unique<GlibDelayedCall>();
}

}  // namespace kelvarn
