#include "host/panel_key/panel_key_plugin.h"

#include <utility>

#include "platform/global_shortcut.h"
#include "quicksave/shortcut_answer.h"
#include "shell/window.h"

namespace kelvarn {

PanelKeyPlugin::PanelKeyPlugin(PanelKeyServices services) : services_(std::move(services)) {}

PanelKeyPlugin::~PanelKeyPlugin() {
  on_exit();
}

void PanelKeyPlugin::attach(Window* window, const std::string& accelerator) {
  window_ = window;
  if (services_.shortcut) {
    // The desktop may bind the shortcut, or refuse it, a while after it is asked.
    services_.shortcut->on_state_change([this] {
      if (window_) window_->send_page_event("kelvarn:panel-key-shortcut", "null");
    });
  }
  take(accelerator);
}

Result<void> PanelKeyPlugin::use_shortcut(const std::string& accelerator) {
  const std::string before = accelerator_;
  take(accelerator);
  if (error_.empty()) return success();
  const std::string refused = error_;
  take(before);
  return make_error(refused);
}

void PanelKeyPlugin::take(const std::string& accelerator) {
  accelerator_ = accelerator;
  error_.clear();
  if (!services_.shortcut) return;
  if (accelerator.empty()) return services_.shortcut->unbind();
  const Result<void> bound = services_.shortcut->bind(accelerator, [this] { pressed(); });
  if (!bound) error_ = bound.error();
}

void PanelKeyPlugin::pressed() {
  if (window_ == nullptr) return;
  const bool focused = services_.panel_has_focus && services_.panel_has_focus();
  // Minimised is as hidden as the panel can be while nothing else can bring it back.
  (void)(focused ? window_->minimize() : window_->bring_to_front(""));
}

void PanelKeyPlugin::on_exit() {
  if (services_.shortcut) {
    services_.shortcut->on_state_change(nullptr);
    services_.shortcut->unbind();
  }
  window_ = nullptr;
}

void PanelKeyPlugin::invoke(std::string_view operation, Invocation invocation) {
  if (operation == "shortcut") {
    return invocation.responder.resolve_json(
        shortcut_answer_json(services_.shortcut, accelerator_, error_));
  }
  invocation.responder.reject("panel_key has no operation " + std::string(operation));
}

}  // namespace kelvarn
