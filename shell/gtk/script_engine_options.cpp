#include "shell/gtk/script_engine_options.h"

#include <cstdlib>

namespace kelvarn {

void limit_script_engine_tiers() {
  setenv("JSC_useFTLJIT", "false", /*overwrite=*/0);
}

}  // namespace kelvarn
