#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fatal_criticals.h"
#include "platform/glib_ptr.h"
#include "platform/linux/portal_protocol.h"

namespace {

// The id the program binds its shortcut under.
constexpr std::string_view kShortcutId = "quick-save";

// The two signals whose bodies the program reads: a request's Response and ShortcutsChanged.
constexpr const char* kResponseType = "(ua{sv})";
constexpr const char* kShortcutsChangedType = "(oa(sa{sv}))";

bool is_utf8(const std::string& text) {
  return g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr) != FALSE;
}

// An answer that is taken is text a person can read.
void check_trigger(const kelvarn::Result<std::string>& trigger) {
  if (trigger && !is_utf8(*trigger)) std::abort();
  if (!trigger && trigger.error().empty()) std::abort();
}

void read_response(GVariant* body) {
  guint32 code = 0;
  GVariant* results_out = nullptr;
  g_variant_get(body, "(u@a{sv})", &code, &results_out);
  const kelvarn::GVariantPtr results(results_out);
  const auto outcome = kelvarn::portal::response_outcome(code, "binding the shortcut");
  if (static_cast<bool>(outcome) != (code == 0)) std::abort();
  const auto session = kelvarn::portal::session_handle(results.get());
  if (session && !g_variant_is_object_path(session->c_str())) std::abort();
  check_trigger(kelvarn::portal::bound_trigger_in_results(results.get(), kShortcutId));
}

void read_shortcuts_changed(GVariant* body) {
  const gchar* session = nullptr;
  GVariant* shortcuts_out = nullptr;
  g_variant_get(body, "(&o@a(sa{sv}))", &session, &shortcuts_out);
  const kelvarn::GVariantPtr shortcuts(shortcuts_out);
  check_trigger(kelvarn::portal::bound_trigger(shortcuts.get(), kShortcutId));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kelvarn::fuzz::make_criticals_fatal();
  return 0;
}

// The first byte picks the signal; the rest is its body, serialised as GVariant data from an
// untrusted source: any value of the signal's type, as whoever owns the portal's name may send.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool response = (data[0] & 1) != 0;
  const GVariantType* type = G_VARIANT_TYPE(response ? kResponseType : kShortcutsChangedType);
  // A copy: GVariant may keep the bytes beyond this call.
  GBytes* bytes = g_bytes_new(data + 1, size - 1);
  const kelvarn::GVariantPtr body(g_variant_ref_sink(g_variant_new_from_bytes(type, bytes, FALSE)));
  g_bytes_unref(bytes);
  if (response) {
    read_response(body.get());
  } else {
    read_shortcuts_changed(body.get());
  }
  return 0;
}
