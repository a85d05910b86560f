#pragma once

// Saves that never replace a file by surprise. The page first saves asking; when the name is
// taken, the answer says so and the user picks Replace (the old file goes to the Trash) or Keep
// both (the next free name). Every choice is checked again at the moment of writing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

enum class OnExisting {
  Ask,       // write only under the name itself; report a file that is there
  KeepBoth,  // write under the first free name after it
  Replace,   // move a file of that very name to the Trash (or delete it), then write
};

Result<OnExisting> parse_on_existing(std::string_view text);

struct ExclusiveSaveOutcome {
  std::string saved;       // the name written, empty when the name was taken
  bool can_trash = true;   // when taken: whether Replace would keep the old file in the Trash
  std::uint64_t undo = 0;  // after a Replace that kept the old file in the Trash: its undo's number
};

// The name is checked and given its extension as the replacing save commands do.
Result<ExclusiveSaveOutcome> save_exclusive(std::string_view folder_path, std::string_view filename,
                                            std::string_view extension,
                                            std::span<const std::uint8_t> bytes,
                                            OnExisting on_existing);

// The JSON answer: {"saved":"name.ext"} (with "undo":number after an undoable Replace) or
// {"exists":true,"canTrash":bool}.
std::string exclusive_save_json(const ExclusiveSaveOutcome& outcome);

}  // namespace kelvarn
