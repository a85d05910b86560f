/*
 * Answers the open operation by turning the page's options into a pick request and the picker's
 * result into a JSON reply. invoke() hands the call to open(), which rejects bad options at once
 * and otherwise leaves the answer to a callback. That callback holds its own copy of the
 * responder, so the invocation need not outlive open().
 */
#include "shell/plugins/dialog/dialog_plugin.h"

#include <utility>

#include "shell/json_text.h"
#include "shell/plugin_args.h"

namespace kelvarn {

namespace {

// Stops at the first bad option, so the page gets a single error. A missing options object works
// like an empty one and asks for one file with no title.
Result<PickRequest> read_request(const Invocation& invocation) {
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return make_error(args.error());
  Result<PluginArgs> options = args->optional_object("options");
  if (!options) return make_error(options.error());
  PickRequest request;
  const Result<std::optional<bool>> directory = options->optional_boolean("directory");
  if (!directory) return make_error(directory.error());
  const Result<std::optional<bool>> multiple = options->optional_boolean("multiple");
  if (!multiple) return make_error(multiple.error());
  const Result<std::optional<std::string>> title = options->optional_string("title");
  if (!title) return make_error(title.error());
  Result<std::optional<std::string>> default_path = options->optional_string("defaultPath");
  if (!default_path) return make_error(default_path.error());
  request.directory = directory->value_or(false);
  request.multiple = multiple->value_or(false);
  request.title = title->value_or("");
  // An absent defaultPath stays unset instead of becoming an empty string, because unset has its
  // own meaning in PickRequest.
  request.default_path = std::move(default_path).value();
  request.parent = invocation.window;
  return request;
}

}  // namespace

DialogPlugin::DialogPlugin(std::unique_ptr<FilePicker> picker) : picker_(std::move(picker)) {}

void DialogPlugin::invoke(std::string_view operation, Invocation invocation) {
  // Without a picker even open falls through to the rejection, so a null picker_ is not
  // dereferenced.
  if (operation == "open" && picker_) {
    open(std::move(invocation));
    return;
  }
  invocation.responder.reject(invocation.command + " is not available on this platform");
}

void DialogPlugin::open(Invocation invocation) {
  Result<PickRequest> request = read_request(invocation);
  if (!request) {
    invocation.responder.reject(request.error());
    return;
  }
  // Read before the request is moved into pick(), as the callback needs it to shape the reply.
  const bool multiple = request->multiple;
  picker_->pick(std::move(request).value(), [responder = invocation.responder, multiple](
                                                Result<std::vector<std::string>> picked) mutable {
    if (!picked) {
      responder.reject(picked.error());
    } else {
      responder.resolve_json(picked_paths_json(*picked, multiple));
    }
  });
}

std::string DialogPlugin::init_script() const {
  return R"js((() => {
  const bridge = window.__KELVARN_INTERNALS__;
  if (!bridge) return;
  window.alert = (message) => {
    bridge.invoke('plugin:dialog|message', { message: String(message) }).catch(() => {});
  };
  window.confirm = (message) =>
    bridge.invoke('plugin:dialog|confirm', { message: String(message) });
})();
)js";
}

// The shape follows the request, not the number of paths: a single path gives a one-element list
// when multiple is set and a bare string otherwise.
std::string picked_paths_json(const std::vector<std::string>& paths, bool multiple) {
  if (paths.empty()) return "null";
  if (!multiple) return json_quote(paths.front());
  std::vector<std::string> items;
  items.reserve(paths.size());
  for (const std::string& path : paths) items.push_back(json_quote(path));
  return json_array(items);
}

}  // namespace kelvarn
