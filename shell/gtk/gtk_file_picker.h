#pragma once

// The system's file chooser (GtkFileChooserNative) behind the dialog plug-in.

#include "shell/plugins/dialog/file_picker.h"

namespace kelvarn::gtk {

class GtkFilePicker final : public FilePicker {
 public:
  void pick(PickRequest request,
            std::function<void(Result<std::vector<std::string>>)> done) override;
};

}  // namespace kelvarn::gtk
