#include "host/settings/settings_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/settings/settings_plugin.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::HostSettings;
using kelvarn::SettingsService;
using kelvarn::testing::make_temp_folder;
using nlohmann::json;

class SettingsServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  // Reads the file again on each call, so a second service sees only what was really saved, as
  // after a restart of the program.
  SettingsService open() { return SettingsService(file_, kelvarn::load_settings(file_)); }

  fs::path folder_ = make_temp_folder("settings-service");
  fs::path file_ = folder_ / "settings.json";
};

TEST_F(SettingsServiceTest, AChangeIsAppliedSavedAndSurvivesAReopen) {
  SettingsService settings = open();
  std::vector<bool> applied;
  // The callback gets the whole settings with the new value already in them, and its result
  // decides whether the change stands.
  settings.on_change("keepOnTop", [&applied](const HostSettings& next) {
    applied.push_back(next.keep_on_top);
    return kelvarn::success();
  });
  ASSERT_TRUE(settings.change("keepOnTop", true));
  EXPECT_EQ(applied, std::vector<bool>{true});
  EXPECT_TRUE(settings.current().keep_on_top);

  SettingsService reopened = open();
  EXPECT_TRUE(reopened.current().keep_on_top);
  // Saving one setting must not disturb the others: notifications still has its default, true.
  EXPECT_TRUE(reopened.current().notifications);
}

TEST_F(SettingsServiceTest, AShortcutIsKeptOnlyOnceTakenAndComesBackAfterAReopen) {
  SettingsService settings = open();
  std::vector<std::string> taken;
  settings.on_change("quickSaveShortcut",
                     [&taken](const HostSettings& next) -> kelvarn::Result<void> {
                       // This one shortcut plays the part of a combination that is already in use;
                       // others are accepted and recorded.
                       if (next.quick_save_shortcut == "<Super>s") {
                         return kelvarn::make_error("Super+S is already taken by another program");
                       }
                       taken.push_back(next.quick_save_shortcut);
                       return kelvarn::success();
                     });
  const auto refused = settings.change("quickSaveShortcut", "<Super>s");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Super+S is already taken by another program");
  // A fresh service still reads the default, so the refused shortcut did not reach the file.
  EXPECT_EQ(open().current().quick_save_shortcut, "<Control><Alt>v");

  ASSERT_TRUE(settings.change("quickSaveShortcut", "<Control><Shift>F9"));
  // The list holds one entry: the refused shortcut returned before push_back, and the accepted one
  // was applied once.
  EXPECT_EQ(taken, std::vector<std::string>{"<Control><Shift>F9"});
  EXPECT_EQ(open().current().quick_save_shortcut, "<Control><Shift>F9");
}

// A press could do only one of two things: the second shortcut is refused, whichever it is and
// however its modifiers are written, and nothing is applied or saved.
TEST_F(SettingsServiceTest, TwoShortcutsMayNotBeOneCombination) {
  SettingsService settings = open();
  std::vector<std::string> taken;
  for (const char* key : {"quickSaveShortcut", "showPanelShortcut"}) {
    settings.on_change(key, [&taken, key](const HostSettings&) {
      taken.emplace_back(key);
      return kelvarn::success();
    });
  }
  struct Case {
    const char* key;
    const char* value;
    const char* error;
  };
  ASSERT_TRUE(settings.change("showPanelShortcut", "<Super>p"));
  taken.clear();
  const std::vector<Case> refused = {
      {"showPanelShortcut", "<Control><Alt>v", "Quick save already uses this combination"},
      {"showPanelShortcut", "<Alt><Primary>V", "Quick save already uses this combination"},
      {"quickSaveShortcut", "<Super>p", "Show and hide already uses this combination"},
      {"quickSaveShortcut", "<Meta>P", "Show and hide already uses this combination"},
  };
  for (const Case& c : refused) {
    const auto changed = settings.change(c.key, c.value);
    ASSERT_FALSE(changed) << c.key << " " << c.value;
    EXPECT_EQ(changed.error(), c.error);
  }
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(open().current().quick_save_shortcut, "<Control><Alt>v");
  EXPECT_EQ(open().current().show_panel_shortcut, "<Super>p");

  // Another key, or no shortcut at all, clashes with nothing.
  ASSERT_TRUE(settings.change("showPanelShortcut", "<Control><Alt>b"));
  ASSERT_TRUE(settings.change("showPanelShortcut", ""));
  ASSERT_TRUE(settings.change("quickSaveShortcut", "<Control><Alt>b"));
  EXPECT_EQ(open().current().show_panel_shortcut, "");
}

TEST_F(SettingsServiceTest, ApplyAllPutsTheLoadedSettingsInForce) {
  // This temporary service exists only to put true in the file. The service opened next loads that
  // value, and apply_all has to pass it to a callback registered after loading.
  ASSERT_TRUE(open().change("reserveScreenEdge", true));
  SettingsService settings = open();
  bool reserved = false;
  settings.on_change("reserveScreenEdge", [&reserved](const HostSettings& next) {
    reserved = next.reserve_screen_edge;
    return kelvarn::success();
  });
  ASSERT_TRUE(settings.apply_all());
  EXPECT_TRUE(reserved);
}

TEST_F(SettingsServiceTest, ASettingThatCannotBeAppliedIsNeitherKeptNorSaved) {
  SettingsService settings = open();
  settings.on_change("keepOnTop",
                     [](const HostSettings&) { return kelvarn::make_error("the window is gone"); });
  const auto changed = settings.change("keepOnTop", true);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), "the window is gone");
  EXPECT_FALSE(settings.current().keep_on_top);
  // Nothing was saved earlier in this test, so the file would exist only if the failed change had
  // written it.
  EXPECT_FALSE(fs::exists(file_));
}

// The value is held as JSON so that the table can carry wrong types as well as booleans.
struct BadChange {
  const char* key;
  json value;
  const char* error;
};

TEST_F(SettingsServiceTest, BadChangesAreRefusedWithAClearText) {
  // The first two rows give a known key a value that is not a boolean, a text and a JSON null; the
  // last two give unknown keys a valid value, so the key alone causes the refusal.
  const std::vector<BadChange> cases = {
      {"keepOnTop", "yes", R"(The setting "keepOnTop" must be true or false)"},
      {"notifications", nullptr, R"(The setting "notifications" must be true or false)"},
      {"noSuchSetting", true, R"(There is no setting "noSuchSetting")"},
      {"", true, R"(There is no setting "")"},
  };
  // One service takes all the bad changes, so the comparison with the defaults after the loop
  // catches a trace left by any of them.
  SettingsService settings = open();
  for (const BadChange& bad : cases) {
    const auto changed = settings.change(bad.key, bad.value);
    ASSERT_FALSE(changed) << bad.key;
    EXPECT_EQ(changed.error(), bad.error);
  }
  EXPECT_EQ(settings.current(), HostSettings{});
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SettingsServiceTest, AnUnavailableSettingSaysWhyAndCannotBeChanged) {
  SettingsService settings = open();
  // The function returns the reason why the setting cannot be used. The same text must come back
  // as the error of a change and under unavailable in the description.
  settings.set_availability("reserveScreenEdge", [] { return std::string("Not available here"); });
  const auto changed = settings.change("reserveScreenEdge", true);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), "Not available here");
  EXPECT_EQ(settings.describe()["unavailable"]["reserveScreenEdge"], "Not available here");
}

TEST_F(SettingsServiceTest, ALiveSwitchIsReadEachTimeAndWrittenThroughItsOwnWay) {
  SettingsService settings = open();
  bool outside = false;
  // A live switch is a key with a reader and a writer of its own. Here both work on the local
  // variable outside, which stands for state kept elsewhere, so the service must not hold on to an
  // earlier answer.
  settings.add_live_switch({"startAtLogin", [&outside] { return kelvarn::Result<bool>(outside); },
                            [&outside](bool on) {
                              outside = on;
                              return kelvarn::success();
                            }});
  EXPECT_EQ(settings.describe()["values"]["startAtLogin"], false);
  outside = true;  // changed outside the program
  EXPECT_EQ(settings.describe()["values"]["startAtLogin"], true);
  // The variable is true at this point, so finding it false afterwards proves that the writer ran.
  ASSERT_TRUE(settings.change("startAtLogin", false));
  EXPECT_FALSE(outside);
  EXPECT_FALSE(fs::exists(file_));  // not a member of the settings file
}

// Runs one plug-in operation and returns its reply. The responder writes into a local variable by
// reference, so the answer must arrive before invoke returns; if none does, the caller gets a
// failed reply with the body <no reply>. The command name is put together from the operation: set
// becomes plugin:settings|set, the name that the error texts quote.
kelvarn::Reply call(kelvarn::SettingsPlugin& plugin, std::string_view operation, std::string args) {
  kelvarn::Reply reply{false, "<no reply>"};
  plugin.invoke(operation,
                kelvarn::Invocation{
                    "plugin:settings|" + std::string(operation), std::move(args), nullptr,
                    kelvarn::Responder([&reply](kelvarn::Reply r) { reply = std::move(r); })});
  return reply;
}

TEST_F(SettingsServiceTest, ThePluginDescribesAndChangesSettings) {
  SettingsService settings = open();
  kelvarn::SettingsPlugin plugin(settings);

  const kelvarn::Reply got = call(plugin, "get", "{}");
  ASSERT_TRUE(got.ok) << got.body;
  EXPECT_EQ(json::parse(got.body),
            json::parse(R"({"values": {"keepOnTop": false, "reserveScreenEdge": false,
                                       "notifications": true,
                                       "quickSaveShortcut": "<Control><Alt>v",
                                       "showPanelShortcut": "",
                                       "watchClipboard": false, "watchTextAndFiles": false},
                                       "unavailable": {}})"));

  const kelvarn::Reply set = call(plugin, "set", R"({"key": "notifications", "value": false})");
  ASSERT_TRUE(set.ok) << set.body;
  EXPECT_EQ(json::parse(set.body)["values"]["notifications"], false);

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"[]", "invalid args `args` for command `plugin:settings|set`: expected a JSON object"},
      {R"({"value": true})",
       "invalid args `key` for command `plugin:settings|set`: expected a string"},
      {R"({"key": "keepOnTop"})",
       "invalid args `value` for command `plugin:settings|set`: command plugin:settings|set "
       "missing required key value"},
  };
  for (const auto& [args, error] : refused) {
    const kelvarn::Reply reply = call(plugin, "set", args);
    EXPECT_FALSE(reply.ok) << args;
    EXPECT_EQ(reply.body, error);
  }
  EXPECT_EQ(call(plugin, "remove", "{}").body,
            "plugin:settings|remove is not available on this platform");
}

}  // namespace
