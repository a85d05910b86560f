#pragma once

// The system's file and folder dialog (IFileOpenDialog) behind the dialog plug-in.

#include "shell/plugins/dialog/file_picker.h"

namespace kelvarn::win32 {

class Win32FilePicker final : public FilePicker {
 public:
  void pick(PickRequest request,
            std::function<void(Result<std::vector<std::string>>)> done) override;
};

}  // namespace kelvarn::win32
