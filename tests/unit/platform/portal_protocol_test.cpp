// The desktop portal's requests and answers as the global shortcut reads them: the path a
// request's answer comes on, what its code means, and the bound shortcut in its answers, whatever
// shape those take.

#include "platform/linux/portal_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/glib_ptr.h"

namespace kelvarn::portal {
namespace {

// Feeds hand-written GVariant text and plain values to the portal helpers and compares what comes
// back; no message is sent over D-Bus. parsed turns a text into an owned value, and the tests lend
// its raw pointer to the helper under test, so the GVariantPtr has to outlive that call. A text
// that does not parse fails an expectation here and gives a null pointer, because null is also an
// input the helpers refuse and a typo would otherwise pass as a refusal. In the case tables a null
// expected string stands for a refused answer, an empty one for an accepted answer without a
// description.
GVariantPtr parsed(const char* text) {
  GVariant* value = g_variant_parse(nullptr, text, nullptr, nullptr, nullptr);
  EXPECT_NE(value, nullptr) << text;
  return GVariantPtr(value != nullptr ? g_variant_ref_sink(value) : nullptr);
}

// The unique name loses its leading colon and its dot becomes an underscore, so ":1.42" turns into
// "1_42"; the token follows unchanged as the last element of the path.
TEST(PortalProtocol, RequestPathsFollowTheSendersUniqueName) {
  EXPECT_EQ(request_path(":1.42", "kelvarn_7_1"),
            "/org/freedesktop/portal/desktop/request/1_42/kelvarn_7_1");
  EXPECT_EQ(request_path(":1.1034", "t"), "/org/freedesktop/portal/desktop/request/1_1034/t");
}

TEST(PortalProtocol, ResponseCodesSayWhatHappened) {
  EXPECT_TRUE(response_outcome(0, "binding the shortcut").ok());
  const Result<void> cancelled = response_outcome(1, "binding the shortcut");
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error(), "The desktop's dialog was cancelled while binding the shortcut");
  // Every code above 1 counts as a failure, up to the largest guint32, which would turn into -1 if
  // it were read as a signed int.
  for (const guint32 code : {2u, 3u, 4294967295u}) {
    const Result<void> failed = response_outcome(code, "binding the shortcut");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "The desktop's portal failed while binding the shortcut");
  }
}

// The handle is accepted as either GVariant type, but a plain string must also have the form of an
// object path: 'not a path' is refused just like a number or a missing key.
TEST(PortalProtocol, SessionHandlesComeAsStringsOrObjectPaths) {
  struct Case {
    const char* results;
    const char* handle;  // null: no session
  };
  const Case cases[] = {
      {"{'session_handle': <'/org/freedesktop/portal/desktop/session/1_4/s'>}",
       "/org/freedesktop/portal/desktop/session/1_4/s"},
      {"{'session_handle': <objectpath '/org/freedesktop/portal/desktop/session/1_4/s'>}",
       "/org/freedesktop/portal/desktop/session/1_4/s"},
      {"{'session_handle': <'not a path'>}", nullptr},
      {"{'session_handle': <uint32 7>}", nullptr},
      {"@a{sv} {}", nullptr},
  };
  for (const Case& c : cases) {
    const GVariantPtr results = parsed(c.results);
    const Result<std::string> handle = session_handle(results.get());
    if (c.handle == nullptr) {
      EXPECT_FALSE(handle.ok()) << c.results;
    } else {
      ASSERT_TRUE(handle.ok()) << c.results << ": " << handle.error();
      EXPECT_EQ(*handle, c.handle);
    }
  }
  EXPECT_FALSE(session_handle(nullptr).ok());
  // A tuple is a valid GVariant but no dictionary, so its type has to be checked before a key is
  // looked up in it. The temporary lives until the end of the whole expression, which keeps the
  // lent pointer valid during the call.
  EXPECT_FALSE(session_handle(parsed("('a tuple',)").get()).ok());
}

TEST(PortalProtocol, TheBoundTriggerIsFoundByTheShortcutsId) {
  struct Case {
    const char* results;
    const char* trigger;  // null: not bound
  };
  // In the first case another shortcut stands before the wanted one, so the match has to be made
  // by id and not by position.
  const Case cases[] = {
      {"{'shortcuts': <[('other', {'trigger_description': <'Ctrl+K'>}),"
       " ('quick-save', {'description': <'Save'>, 'trigger_description': <'Ctrl+Alt+V'>})]>}",
       "Ctrl+Alt+V"},
      // Bound, but the portal gives no description of its trigger.
      {"{'shortcuts': <[('quick-save', @a{sv} {})]>}", ""},
      // A description of the wrong type is no description.
      {"{'shortcuts': <[('quick-save', {'trigger_description': <uint32 1>})]>}", ""},
      // The user bound none of them.
      {"{'shortcuts': <@a(sa{sv}) []>}", nullptr},
      {"{'shortcuts': <[('other', @a{sv} {})]>}", nullptr},
      {"{'shortcuts': <'quick-save'>}", nullptr},
      {"@a{sv} {}", nullptr},
  };
  for (const Case& c : cases) {
    const GVariantPtr results = parsed(c.results);
    const Result<std::string> trigger = bound_trigger_in_results(results.get(), "quick-save");
    if (c.trigger == nullptr) {
      ASSERT_FALSE(trigger.ok()) << c.results;
      EXPECT_EQ(trigger.error(), "The desktop did not bind the shortcut");
    } else {
      ASSERT_TRUE(trigger.ok()) << c.results << ": " << trigger.error();
      EXPECT_EQ(*trigger, c.trigger);
    }
  }
  EXPECT_FALSE(bound_trigger_in_results(nullptr, "quick-save").ok());
  // ShortcutsChanged carries the list itself.
  const GVariantPtr list = parsed("[('quick-save', {'trigger_description': <'Super+S'>})]");
  // Here the bare array goes to bound_trigger, without the dictionary and its 'shortcuts' key that
  // bound_trigger_in_results looks into.
  const Result<std::string> changed = bound_trigger(list.get(), "quick-save");
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_EQ(*changed, "Super+S");
}

// The four flags stand for Ctrl, Alt, Shift and the logo key, in that order, and the names are
// joined in the same order before the key. The key keeps its spelling: "v" stays lower case.
TEST(PortalProtocol, PreferredTriggersTakeTheShortcutsSpecificationsForm) {
  EXPECT_EQ(preferred_trigger({true, true, false, false, "v"}), "CTRL+ALT+v");
  EXPECT_EQ(preferred_trigger({false, false, true, true, "F5"}), "SHIFT+LOGO+F5");
  EXPECT_EQ(preferred_trigger({true, false, false, false, "Print"}), "CTRL+Print");
}

}  // namespace
}  // namespace kelvarn::portal
