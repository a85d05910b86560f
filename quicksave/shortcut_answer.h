#pragma once

// What the page is told of a global shortcut: {accelerator, label, error, heldByDesktop}.

#include <string>

namespace kelvarn {

class GlobalShortcut;

// shortcut null: the session has no global shortcuts. bind_error: why the last bind failed.
std::string shortcut_answer_json(const GlobalShortcut* shortcut, const std::string& accelerator,
                                 const std::string& bind_error);

}  // namespace kelvarn
