#pragma once

// A harmless user data folder for tests that reach the application-data folder; the throw-away
// folders themselves are in tests/shared/.

#include <cstdlib>
#include <filesystem>

#include "tests/shared/temp_folder.h"

namespace kelvarn::testing {

// The application-data folder comes from the user data folder, which GLib reads once per process:
// a test binary that reaches it defines one of these at namespace scope, so that it is pointed
// somewhere harmless before anything asks.
struct TempDataHome {
  TempDataHome() : folder(make_temp_folder("data-home")) {
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~TempDataHome() { std::filesystem::remove_all(folder); }
  TempDataHome(const TempDataHome&) = delete;
  TempDataHome& operator=(const TempDataHome&) = delete;

  std::filesystem::path folder;
};

}  // namespace kelvarn::testing
