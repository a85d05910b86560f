#include "commands/exclusive_save.h"

namespace kelvarn {

// The Windows layer has no exclusive naming or recycle-bin support yet, and no window that would
// ask for it; the saves that replace stay available there.
Result<ExclusiveSaveOutcome> save_exclusive(std::string_view, std::string_view, std::string_view,
                                            std::span<const std::uint8_t>, OnExisting) {
  return make_error("Write failed: saving without replacing is not available on this system yet");
}

}  // namespace kelvarn
