#pragma once

// The page's command name, read from its JSON form. Read straight as UTF-8, a name stops at its
// first lone surrogate ("path_exists\ud800" arrives as "path_exists" and would run it); in JSON
// the surrogate is an escape, and here it becomes U+FFFD, so the name matches no command and no
// grant, and the refusal can still quote it.

#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// The text of a JSON string literal as JSON.stringify writes it, in UTF-8. Escaped NUL characters
// are kept; lone surrogates become U+FFFD. Fails on anything that is not one whole literal.
Result<std::string> command_name_from_json(std::string_view literal);

}  // namespace kelvarn
