/*
 * Checks the desktop entry that makes the program start at login, using real files in a temporary
 * folder. set_autostart writes or removes the entry and autostart_enabled reads the state back,
 * while key_of parses the file with GLib as an independent witness. The remaining tests cover the
 * Exec value: how a path is quoted, and when the bare program name will do.
 */
#include "platform/linux/autostart_entry.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::autostart_enabled;
using kelvarn::set_autostart;
using kelvarn::testing::make_temp_folder;
using kelvarn::testing::read_file;

class AutostartEntry : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_ = make_temp_folder("autostart");
  // Built from folder_, so it must be declared after it. The "autostart" folder does not exist
  // yet, and set_autostart has to create it.
  fs::path entry_ = folder_ / "autostart" / "com.kelvarn.app.desktop";
};

// Gives an empty string both for a file that does not load and for a missing key. The value comes
// back with GLib's key file escapes resolved, but the quotes of an Exec line remain.
std::string key_of(const fs::path& file, const char* key) {
  GKeyFile* keys = g_key_file_new();
  std::string value;
  if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* raw = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
    if (raw) value = raw;
    g_free(raw);
  }
  g_key_file_free(keys);
  return value;
}

TEST_F(AutostartEntry, IsWrittenWithTheExecLineAndRemoved) {
  // A missing entry is a plain "off" and not an error.
  EXPECT_EQ(autostart_enabled(entry_).value(), false);
  ASSERT_TRUE(set_autostart(entry_, true, "\"/opt/my apps/kelvarn\""));
  EXPECT_EQ(autostart_enabled(entry_).value(), true);
  EXPECT_EQ(key_of(entry_, "Exec"), "\"/opt/my apps/kelvarn\"");
  EXPECT_EQ(key_of(entry_, "Type"), "Application");
  EXPECT_EQ(key_of(entry_, "StartupWMClass"), "kelvarn");
  struct stat info {};
  ASSERT_EQ(::stat(entry_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  ASSERT_TRUE(set_autostart(entry_, false, "kelvarn"));
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_EQ(autostart_enabled(entry_).value(), false);
  EXPECT_TRUE(set_autostart(entry_, false, "kelvarn")) << "removing a missing entry is fine";
}

TEST_F(AutostartEntry, TheRealStateOfAnEntryChangedOutside) {
  struct Case {
    const char* text;
    bool enabled;
  };
  // An entry counts as on unless Hidden is true or X-GNOME-Autostart-enabled is false. Each text
  // replaces the one before, as opening the stream truncates the file.
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=kelvarn\n", true},
      {"[Desktop Entry]\nType=Application\nExec=kelvarn\nHidden=true\n", false},
      {"[Desktop Entry]\nType=Application\nExec=kelvarn\nHidden=false\n", true},
      {"[Desktop Entry]\nExec=kelvarn\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=kelvarn\nX-GNOME-Autostart-enabled=true\n", true},
  };
  fs::create_directories(entry_.parent_path());
  for (const Case& c : cases) {
    std::ofstream(entry_) << c.text;
    const auto state = autostart_enabled(entry_);
    ASSERT_TRUE(state) << c.text << state.error();
    EXPECT_EQ(*state, c.enabled) << c.text;
  }
  // Turning it on replaces a hidden entry with one that starts the program.
  ASSERT_TRUE(set_autostart(entry_, true, "kelvarn"));
  EXPECT_EQ(autostart_enabled(entry_).value(), true);
}

TEST_F(AutostartEntry, AnEntryThatCannotBeReadIsAnError) {
  fs::create_directories(entry_.parent_path());
  std::ofstream(entry_) << "not a key file \xff\n";
  const auto state = autostart_enabled(entry_);
  ASSERT_FALSE(state);
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // detail after it open.
  EXPECT_EQ(state.error().rfind("The autostart entry cannot be read: ", 0), 0u) << state.error();
}

TEST(AutostartExec, ThePathIsQuotedAsDesktopEntriesRequire) {
  struct Case {
    const char* path;
    const char* exec;
  };
  // A percent sign is doubled but needs no quotes. A space or parenthesis puts the whole path in
  // quotes, and inside them a dollar sign, quote or backslash gets a backslash in front:
  // /opt/back\slash becomes "/opt/back\\slash".
  const Case cases[] = {
      {"/usr/local/bin/kelvarn", "/usr/local/bin/kelvarn"},
      {"/home/a b/kelvarn", "\"/home/a b/kelvarn\""},
      {"/opt/100%/kelvarn", "/opt/100%%/kelvarn"},
      {"/opt/$HOME/kel\"varn", "\"/opt/\\$HOME/kel\\\"varn\""},
      {"/opt/back\\slash", "\"/opt/back\\\\slash\""},
      {"/opt/(x)/kelvarn", "\"/opt/(x)/kelvarn\""},
  };
  for (const Case& c : cases) EXPECT_EQ(kelvarn::quote_exec_argument(c.path), c.exec) << c.path;
}

TEST_F(AutostartEntry, TheExecLineIsTheBareNameOnlyWhenThePathFindsThisProgram) {
  const fs::path program = folder_ / "kelvarn";
  std::ofstream(program) << "x";
  const fs::path other = folder_ / "other";
  std::ofstream(other) << "y";
  // The second argument stands for what the search path finds. The same file gives the bare name,
  // while another file or an empty result gives the full path, so that login does not start a
  // different program.
  EXPECT_EQ(kelvarn::autostart_exec_line(program, program), "kelvarn");
  EXPECT_EQ(kelvarn::autostart_exec_line(program, other), program.string());
  EXPECT_EQ(kelvarn::autostart_exec_line(program, ""), program.string());
}

}  // namespace
