#pragma once

// The parts of talking to the desktop portal that need no bus: where a request's answer comes,
// what its response code means, and what the portal's answers about global shortcuts hold.

#include <glib.h>

#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn::portal {

inline constexpr const char* kService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kObjectPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kRegistryInterface = "org.freedesktop.host.portal.Registry";
inline constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
inline constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";

// The object path of the Request a call with this handle_token gets from the portal, for the
// connection with this unique name (":1.42" -> ".../request/1_42/<token>"). Its Response signal
// is subscribed to before the call, so that an early answer is not missed.
std::string request_path(std::string_view unique_name, std::string_view token);

// A request's response code as an outcome: 0 is success, 1 the user cancelled, anything else a
// failure. `what` names the request in the text ("binding the shortcut").
Result<void> response_outcome(guint32 code, std::string_view what);

// The session handle in CreateSession's results: a string (as the portal has always sent it),
// or an object path.
Result<std::string> session_handle(GVariant* results);

// How the shortcut `id` is triggered, as the portal describes it for people ("Ctrl+Alt+V"; empty
// when it gives no description), from a list of shortcuts (a(sa{sv})) as BindShortcuts' results
// and ShortcutsChanged hold it. An error when the list does not hold the id: it is not bound.
Result<std::string> bound_trigger(GVariant* shortcuts, std::string_view id);

// The same from BindShortcuts' results (a{sv} with "shortcuts").
Result<std::string> bound_trigger_in_results(GVariant* results, std::string_view id);

struct KeyCombination {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool logo = false;
  std::string key;  // the key's XKB keysym name: "v", "F5", "Print"
};

// The combination as the portal takes a preferred trigger: modifiers in capitals, then the
// keysym name, joined by "+": "CTRL+ALT+v".
std::string preferred_trigger(const KeyCombination& combination);

}  // namespace kelvarn::portal
