#pragma once

// The MIME type of a served file, from its name and, when the name says nothing, its content.

#include <string_view>

namespace kelvarn {

std::string_view mime_type_for(std::string_view path, std::string_view content);

}  // namespace kelvarn
