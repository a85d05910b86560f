/*
 * Words the result by kind: files are counted, while an image or a text is called by the first
 * saved name.
 */
#include "quicksave/saved_message.h"

namespace kelvarn {

std::string saved_message(const SavedItem& saved, const std::string& holster) {
  if (saved.kind != SavedKind::Files) {
    return "Saved " + (saved.names.empty() ? std::string() : saved.names.front()) + " to " +
           holster;
  }
  const std::size_t count = saved.names.size();
  return "Copied " + std::to_string(count) + (count == 1 ? " file to " : " files to ") + holster;
}

}  // namespace kelvarn
