/*
 * Builds and reads the strings and variants exchanged with the portal, without making a call
 * itself. Variants passed in stay the caller's, and the strings given back are copies that outlive
 * them. Each reader checks the variant's type first, since GLib's lookups and iterators take the
 * container's type for granted.
 */
#include "platform/linux/portal_protocol.h"

#include "platform/glib_ptr.h"

namespace kelvarn::portal {

std::string request_path(std::string_view unique_name, std::string_view token) {
  // An object path element takes only letters, digits and underscores, so the colon and the dots
  // have to go.
  std::string sender(unique_name.starts_with(':') ? unique_name.substr(1) : unique_name);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kObjectPath) + "/request/" + sender + "/" + std::string(token);
}

Result<void> response_outcome(guint32 code, std::string_view what) {
  if (code == 0) return success();
  if (code == 1) return make_error("The desktop's dialog was cancelled while " + std::string(what));
  return make_error("The desktop's portal failed while " + std::string(what));
}

Result<std::string> session_handle(GVariant* results) {
  if (results == nullptr || !g_variant_is_of_type(results, G_VARIANT_TYPE_VARDICT)) {
    return make_error("The desktop's portal gave no session");
  }
  // A typed lookup gives null for a value of another type, so each type gets its own try.
  for (const GVariantType* type : {G_VARIANT_TYPE_STRING, G_VARIANT_TYPE_OBJECT_PATH}) {
    const GVariantPtr value(g_variant_lookup_value(results, "session_handle", type));
    if (!value) continue;
    std::string handle = g_variant_get_string(value.get(), nullptr);
    // A plain string may hold anything; text that is not an object path ends in the error below.
    if (g_variant_is_object_path(handle.c_str())) return handle;
  }
  return make_error("The desktop's portal gave no session");
}

Result<std::string> bound_trigger(GVariant* shortcuts, std::string_view id) {
  const std::string not_bound = "The desktop did not bind the shortcut";
  if (shortcuts == nullptr || !g_variant_is_of_type(shortcuts, G_VARIANT_TYPE("a(sa{sv})"))) {
    return make_error(not_bound);
  }
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* shortcut_id = nullptr;
  GVariant* next = nullptr;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &shortcut_id, &next)) {
    // Each round hands out a new reference, owned here before the skip below could leak it;
    // shortcut_id only borrows from the list.
    const GVariantPtr properties(next);
    if (id != shortcut_id) continue;
    const gchar* text = nullptr;
    if (g_variant_lookup(properties.get(), "trigger_description", "&s", &text))
      return std::string(text);
    return std::string();
  }
  return make_error(not_bound);
}

Result<std::string> bound_trigger_in_results(GVariant* results, std::string_view id) {
  if (results == nullptr || !g_variant_is_of_type(results, G_VARIANT_TYPE_VARDICT)) {
    return bound_trigger(nullptr, id);
  }
  const GVariantPtr shortcuts(
      g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")));
  return bound_trigger(shortcuts.get(), id);
}

std::string preferred_trigger(const KeyCombination& combination) {
  std::string trigger;
  // The order is fixed: Ctrl and Shift with "F5" give "CTRL+SHIFT+F5".
  if (combination.ctrl) trigger += "CTRL+";
  if (combination.alt) trigger += "ALT+";
  if (combination.shift) trigger += "SHIFT+";
  if (combination.logo) trigger += "LOGO+";
  return trigger + combination.key;
}

}  // namespace kelvarn::portal
