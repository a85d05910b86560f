#pragma once

// Failed writes told first in words a person can act on, before the system's own text.

#include <string>
#include <string_view>

namespace kelvarn {

// "The folder Screens no longer exists", by the folder's own name.
std::string folder_gone_text(std::string_view folder);

// The error, with a plain sentence in front where the cause is one the user can mend: the folder
// is gone, or the name is longer than the system allows. Any other error is left as it is.
std::string explain_write_failure(std::string_view folder, std::string_view file_name,
                                  std::string error);

}  // namespace kelvarn
