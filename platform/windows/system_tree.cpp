#include "platform/system_tree.h"

namespace kelvarn {

// The system's tables are not folders of files here.
bool is_system_tree(std::string_view /*folder*/) {
  return false;
}

}  // namespace kelvarn
