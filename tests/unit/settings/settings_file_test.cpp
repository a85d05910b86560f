#include "host/settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/plugins/store/store_json_reader.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::HostSettings;
using kelvarn::load_settings;
using kelvarn::parse_settings;
using kelvarn::save_settings;
using kelvarn::SettingsDocument;
using kelvarn::testing::make_temp_folder;
using kelvarn::testing::names_in;
using kelvarn::testing::read_file;

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }
  // The folder must be declared before the file path, because members are initialized in
  // declaration order and file_ is built from folder_.
  fs::path folder_ = make_temp_folder("settings");
  fs::path file_ = folder_ / "settings.json";
};

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndWritesNothing) {
  const kelvarn::LoadedSettings loaded = load_settings(file_);
  EXPECT_EQ(loaded.document.settings, HostSettings{});
  EXPECT_FALSE(loaded.document.settings.keep_on_top);
  EXPECT_FALSE(loaded.document.settings.reserve_screen_edge);
  EXPECT_TRUE(loaded.document.settings.notifications);
  EXPECT_EQ(loaded.document.settings.show_panel_shortcut, "");
  EXPECT_TRUE(loaded.writable);
  EXPECT_TRUE(loaded.problem.empty());
  EXPECT_TRUE(names_in(folder_).empty());
}

TEST_F(SettingsFileTest, AbsentMembersKeepTheirDefaults) {
  const auto parsed = parse_settings(R"({"keepOnTop": true})");
  ASSERT_TRUE(parsed) << parsed.error();
  // Comparing the whole struct also catches a member that lost its default, not just a wrong
  // keep_on_top.
  HostSettings expected;
  expected.keep_on_top = true;
  EXPECT_EQ(parsed->settings, expected);
}

TEST_F(SettingsFileTest, SavedSettingsAndUnknownMembersComeBack) {
  SettingsDocument document;
  document.settings.keep_on_top = true;
  document.settings.reserve_screen_edge = true;
  document.settings.notifications = false;
  document.settings.show_panel_shortcut = "<Super>p";
  document.unknown = {{"fromANewerVersion", {{"nested", 1}}}};
  ASSERT_TRUE(save_settings(file_, document));

  const kelvarn::LoadedSettings loaded = load_settings(file_);
  EXPECT_TRUE(loaded.problem.empty()) << loaded.problem;
  EXPECT_EQ(loaded.document.settings, document.settings);
  EXPECT_EQ(loaded.document.unknown, document.unknown);
}

TEST_F(SettingsFileTest, SaveIsPrivateAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(save_settings(file_, SettingsDocument{}));
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions; 0600 is read and
  // write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"settings.json"});
}

// The new text goes to a new file renamed into place: a reader holding the old file (here a
// second link to it) still sees the whole old text, never a truncated one.
TEST_F(SettingsFileTest, SaveReplacesTheFileInsteadOfRewritingIt) {
  SettingsDocument old_document;
  old_document.settings.keep_on_top = true;
  ASSERT_TRUE(save_settings(file_, old_document));
  const std::string old_text = read_file(file_);
  fs::create_hard_link(file_, folder_ / "reader");

  ASSERT_TRUE(save_settings(file_, SettingsDocument{}));
  EXPECT_EQ(read_file(folder_ / "reader"), old_text);
  // Rules out a save that did nothing, which would also leave the linked text unchanged.
  EXPECT_NE(read_file(file_), old_text);
}

TEST_F(SettingsFileTest, SaveIntoAFolderThatCannotExistFailsWithTheSystemText) {
  // A regular file stands where a folder is needed, so the save fails whatever rights the test
  // runs with.
  write(folder_ / "plain-file", "x");
  const auto saved = save_settings(folder_ / "plain-file" / "settings.json", SettingsDocument{});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("(os error "), std::string::npos) << saved.error();
}

// {"keepOnTop":true,"x":[[…]]} with the array nested `depth` deep.
std::string nested_settings(std::size_t depth) {
  return R"({"keepOnTop":true,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Members kept unread are copied and written back on every change; as deep as the reader lets
// them be, they go through a save and come back unchanged.
TEST_F(SettingsFileTest, UnknownMembersNestedAsDeepAsAllowedSurviveASave) {
  write(file_, nested_settings(kelvarn::store::kMaxJsonDepth - 1));
  kelvarn::LoadedSettings loaded = load_settings(file_);
  ASSERT_TRUE(loaded.problem.empty()) << loaded.problem;
  EXPECT_TRUE(loaded.document.settings.keep_on_top);

  loaded.document.settings.notifications = false;
  ASSERT_TRUE(save_settings(file_, loaded.document));
  const kelvarn::LoadedSettings again = load_settings(file_);
  ASSERT_TRUE(again.problem.empty()) << again.problem;
  EXPECT_FALSE(again.document.settings.notifications);
  EXPECT_EQ(again.document.unknown, loaded.document.unknown);
}

// However a kept member came to be, writing it back never stops a save.
TEST_F(SettingsFileTest, AKeptMemberThatIsNotUtf8StillLetsTheSettingsBeSaved) {
  SettingsDocument document;
  document.settings.keep_on_top = true;
  document.unknown = {{"note", std::string("caf\xE9")}};
  const auto saved = save_settings(file_, document);
  ASSERT_TRUE(saved) << saved.error();
  const kelvarn::LoadedSettings loaded = load_settings(file_);
  ASSERT_TRUE(loaded.problem.empty()) << loaded.problem;
  EXPECT_TRUE(loaded.document.settings.keep_on_top);
  EXPECT_EQ(loaded.document.unknown, (nlohmann::json{{"note", "caf\uFFFD"}}));
}

// The name becomes the last part of the test's name, so it must be unique in the table and made of
// letters and digits.
struct DamagedCase {
  const char* name;
  std::string bytes;
};

class DamagedSettingsFile : public SettingsFileTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

// Loading must leave settings.json in place and a copy of the exact damaged bytes beside it. The
// checks by index need settings.json first in the list, which is where sorting puts it, being a
// prefix of the other name.
TEST_P(DamagedSettingsFile, IsKeptAsideAndTheDefaultsAreUsed) {
  const std::string& bytes = GetParam().bytes;
  write(file_, bytes);

  const kelvarn::LoadedSettings loaded = load_settings(file_);
  EXPECT_EQ(loaded.document.settings, HostSettings{});
  EXPECT_FALSE(loaded.problem.empty());
  EXPECT_TRUE(loaded.writable);

  const std::vector<std::string> names = names_in(folder_);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "settings.json");
  // rfind with position 0 can match only at the start, so this tests for the prefix and leaves the
  // rest of the name open.
  ASSERT_EQ(names[1].rfind("settings.json.corrupt-", 0), 0u) << names[1];
  EXPECT_EQ(read_file(folder_ / names[1]), bytes);

  // The next save replaces the damaged file; the kept copy stays.
  ASSERT_TRUE(save_settings(file_, loaded.document));
  EXPECT_EQ(read_file(folder_ / names[1]), bytes);
  EXPECT_TRUE(load_settings(file_).problem.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettingsFile,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"NotJson", "keepOnTop=true"},
                      DamagedCase{"CutShort", R"({"keepOnTop": tr)"},
                      DamagedCase{"AnArray", "[true, false]"},
                      DamagedCase{"SwitchAsText", R"({"keepOnTop": "yes"})"},
                      DamagedCase{"SwitchAsNumber", R"({"notifications": 0})"},
                      DamagedCase{"SwitchAsNull", R"({"reserveScreenEdge": null})"},
                      DamagedCase{"ShortcutAsNumber", R"({"quickSaveShortcut": 86})"},
                      DamagedCase{"ShowPanelShortcutAsList", R"({"showPanelShortcut": ["p"]})"},
                      DamagedCase{"InvalidUtf8", "{\"note\": \"\xff\xfe\"}"},
                      DamagedCase{"TrailingText", R"({"keepOnTop": true} x)"},
                      DamagedCase{"NestedOneTooDeep",
                                  nested_settings(kelvarn::store::kMaxJsonDepth)},
                      DamagedCase{"NestedFarTooDeep", nested_settings(100000)},
                      DamagedCase{"TooLarge", "{\"pad\": \"" + std::string(2 << 20, 'a') + "\"}"}),
    [](const ::testing::TestParamInfo<DamagedCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
