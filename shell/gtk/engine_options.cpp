#include "shell/gtk/engine_options.h"

#include <cstdlib>

namespace kelvarn {

void choose_engine_options() {
  setenv("JSC_useFTLJIT", "false", /*overwrite=*/0);
  setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", /*overwrite=*/0);
}

}  // namespace kelvarn
