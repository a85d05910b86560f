#pragma once

// "plugin:dialog|...": the system's file and folder chooser.

#include <memory>

#include "shell/plugin.h"
#include "shell/plugins/dialog/file_picker.h"

namespace kelvarn {

class DialogPlugin : public Plugin {
 public:
  explicit DialogPlugin(std::unique_ptr<FilePicker> picker);

  std::string_view name() const override { return "dialog"; }
  void invoke(std::string_view operation, Invocation invocation) override;
  // Routes the page's alert and confirm through this plug-in's message operations.
  std::string init_script() const override;

 private:
  void open(Invocation invocation);

  std::unique_ptr<FilePicker> picker_;
};

// The JSON reply for chosen paths: null when none, a string, or a list when several were asked.
std::string picked_paths_json(const std::vector<std::string>& paths, bool multiple);

}  // namespace kelvarn
