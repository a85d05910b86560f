#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "call_recorder.h"
#include "host/app_config.h"
#include "shell/access_list.h"
#include "shell/bridge_router.h"
#include "tests/shared/fake_window.h"

namespace kelvarn {
namespace {

using testing::Answers;
using testing::FakeWindow;
using testing::make_call;

// The one origin the grants accept: a window labelled main that is showing a local page. Changing
// either half must turn a yes into a no.
const CallOrigin kMainLocal{"main", true};

// Written out independently of the program's table, so a slip in either shows.
std::set<std::string> expected_grants() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> table{
      {"app",
       {"version", "name", "identifier", "bundle_type", "register_listener", "remove_listener",
        "shell_version"}},
      {"event", {"listen", "unlisten", "emit", "emit_to"}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"menu",
       {"new",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "create_default",
        "set_as_app_menu",
        "set_as_window_menu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_as_windows_menu_for_nsapp",
        "set_as_help_menu_for_nsapp",
        "is_checked",
        "set_checked",
        "set_icon"}},
      {"path",
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"}},
      {"resources", {"close"}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
      {"webview",
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"window",
       {"get_all_windows",
        "scale_factor",
        "inner_position",
        "outer_position",
        "inner_size",
        "outer_size",
        "is_fullscreen",
        "is_minimized",
        "is_maximized",
        "is_focused",
        "is_decorated",
        "is_resizable",
        "is_maximizable",
        "is_minimizable",
        "is_closable",
        "is_visible",
        "is_enabled",
        "title",
        "current_monitor",
        "primary_monitor",
        "monitor_from_point",
        "available_monitors",
        "cursor_position",
        "theme",
        "is_always_on_top",
        "internal_toggle_maximize",
        "close",
        "minimize",
        "set_position",
        "set_size",
        "set_resizable",
        "start_dragging"}},
      {"dialog", {"open"}},
      {"store",
       {"load", "get", "set", "has", "delete", "clear", "reset", "keys", "entries", "length",
        "save", "keep_before_repair"}},
      // The host's own settings.
      {"settings", {"get", "set"}},
      // Quick save.
      {"quick_save", {"save", "no_holster", "listen", "shortcut", "cancel"}},
      {"panel_key", {"shortcut"}},
      // Ctrl+V and drops in the panel, and files dragged out.
      {"paste", {"read", "count", "save", "save_image", "forget", "drag_file"}},
  };
  std::set<std::string> names;
  for (const auto& [plugin, operations] : table) {
    for (const std::string& operation : operations) {
      names.insert("plugin:" + plugin + "|" + operation);
    }
  }
  return names;
}

TEST(AccessList, GrantsExactlyTheListedOperations) {
  const AccessList list = make_access_list();
  const std::set<std::string> expected = expected_grants();
  ASSERT_EQ(expected.size(), 109u + 5u + 6u + 1u);
  const std::vector<std::string> granted = list.operations();
  EXPECT_EQ(std::set<std::string>(granted.begin(), granted.end()), expected);
  for (const std::string& name : expected) {
    EXPECT_TRUE(list.allows(name, kMainLocal)) << name;
  }
}

// Takes every granted name and spoils one half of the origin at a time: a non-local page in main,
// then local pages in windows with another label. The label "mainx" shows that the whole label has
// to match, not just its beginning.
TEST(AccessList, GrantsOnlyTheLocalPageOfMain) {
  const AccessList list = make_access_list();
  for (const std::string& name : expected_grants()) {
    EXPECT_FALSE(list.allows(name, CallOrigin{"main", false})) << name;
    EXPECT_FALSE(list.allows(name, CallOrigin{"other", true})) << name;
    EXPECT_FALSE(list.allows(name, CallOrigin{"", true})) << name;
    EXPECT_FALSE(list.allows(name, CallOrigin{"mainx", true})) << name;
  }
}

TEST(AccessList, AllowsTheProgramsCommandsOnlyToTheLocalPageOfMain) {
  const AccessList list = make_access_list();
  EXPECT_TRUE(list.allows_program_commands(kMainLocal));
  for (const CallOrigin& origin : {CallOrigin{"main", false}, CallOrigin{"other", true},
                                   CallOrigin{"", true}, CallOrigin{"mainx", true}}) {
    EXPECT_FALSE(list.allows_program_commands(origin)) << origin.window_label;
  }
  EXPECT_FALSE(AccessList().allows_program_commands(kMainLocal)) << "nothing without a grant";
}

// Names are compared byte for byte. The cases vary the case of the prefix, plug-in and operation,
// add a space at either end, drop a part, or append a second "|load"; each must be refused even
// though the origin is the accepted one.
TEST(AccessList, RefusesNamesThatDifferInLetterCaseOrSpelling) {
  const AccessList list = make_access_list();
  for (const char* name :
       {"plugin:store|Load", "plugin:Store|load", "PLUGIN:store|load", "plugin:store|load ",
        " plugin:store|load", "plugin:store|", "plugin:store", "plugin:|load", "store|load",
        "plugin:store|load|load", "plugin:dialog|Open", "plugin:window|Close"}) {
    EXPECT_FALSE(list.allows(name, kMainLocal)) << name;
  }
}

// The parameter is the full call name, used both as the command sent and to build the expected
// refusal text.
class RefusedOperation : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedOperation, IsRefusedWithTheAclTextAndNeverReachesAPlugin) {
  const AccessList list = make_access_list();
  // Left empty on purpose of the check: a name that was granted by mistake would get past the
  // access list, find no plug-in and be answered with a different text, so the comparison of the
  // body would fail.
  std::vector<std::unique_ptr<Plugin>> plugins;
  bool handler_called = false;
  // Sets the flag and returns true, which tells the router the command was handled. A plug-in call
  // that slipped through to the handler would therefore be noticed.
  const CommandHandler handler = [&](Invocation&) { return handler_called = true; };
  const BridgeRouter router(list, plugins, handler);
  FakeWindow window;
  auto answers = std::make_shared<Answers>();

  // The last argument marks the page as local, so the refusal comes from the name and not from a
  // remote page.
  router.route(make_call(GetParam(), answers, "{}", &window), true);

  ASSERT_EQ(answers->replies.size(), 1u);
  EXPECT_FALSE(answers->replies[0].ok);
  EXPECT_EQ(answers->replies[0].body, std::string("Command ") + GetParam() + " not allowed by ACL");
  EXPECT_FALSE(handler_called);
}

// Well-formed names that the table above leaves out, mostly siblings of granted ones: dialog
// grants "open" but not "save", and window grants "close" but not "hide". The last two differ from
// granted names just in letter case.
INSTANTIATE_TEST_SUITE_P(
    NamedAsNotGranted, RefusedOperation,
    ::testing::Values("plugin:dialog|ask", "plugin:dialog|confirm", "plugin:dialog|message",
                      "plugin:dialog|save", "plugin:store|get_store", "plugin:store|values",
                      "plugin:store|reload", "plugin:window|maximize", "plugin:window|hide",
                      "plugin:window|show", "plugin:window|set_focus", "plugin:window|set_title",
                      "plugin:window|set_always_on_top", "plugin:webview|create_webview_window",
                      "plugin:webview|clear_all_browsing_data", "plugin:app|app_hide",
                      "plugin:app|app_show", "plugin:app|default_window_icon",
                      "plugin:app|set_app_theme", "plugin:app|set_dock_visibility",
                      "plugin:app|fetch_data_store_identifiers", "plugin:app|remove_data_store",
                      "plugin:store|Load", "plugin:DIALOG|open"));

// In a pattern, "*" stands for any run of characters, including none, and "?" for exactly one, so
// "a?c" matches "abc" but not "ac". Without wildcards the whole text must be equal, with case
// respected. "*b*b*" needs two separate b's: "abxbz" has them, "abz" does not.
TEST(GlobMatch, MatchesLabels) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  for (const Case& c :
       {Case{"main", "main", true}, Case{"main", "Main", false}, Case{"main", "main2", false},
        Case{"main", "", false}, Case{"*", "", true}, Case{"*", "anything", true},
        Case{"win-*", "win-3", true}, Case{"win-*", "wi", false}, Case{"a?c", "abc", true},
        Case{"a?c", "ac", false}, Case{"*b*b*", "abxbz", true}, Case{"*b*b*", "abz", false},
        Case{"", "", true}}) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
  }
}

TEST(GlobMatch, StaysFastOnPathologicalPatterns) {
  // The text holds no "b", so the match must fail, but a matcher that retries every way of placing
  // the eight "a"s among 5000 would practically not finish. There is no timer here; a slow matcher
  // shows up as a test that hangs.
  const std::string text(5000, 'a');
  EXPECT_FALSE(glob_match("*a*a*a*a*a*a*a*a*b", text));
}

}  // namespace
}  // namespace kelvarn
