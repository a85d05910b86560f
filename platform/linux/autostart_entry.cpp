/*
 * Writes, reads and removes the desktop entry that starts the program at login. Switching on
 * writes a whole new entry around the given Exec line, switching off deletes the file, and the
 * state is parsed from the disk at each call with nothing cached. The Exec line goes through two
 * layers of escaping: quote_exec_argument applies the Exec rules, then GLib's key file writer adds
 * its own when the string is stored.
 */
#include "platform/linux/autostart_entry.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "common/atomic_file.h"
#include "platform/app_data.h"
#include "platform/glib_ptr.h"

namespace kelvarn {
namespace {

// Readable by the session's autostart service, like any desktop entry.
constexpr mode_t kEntryMode = 0644;
// One of these anywhere means the whole argument has to be quoted. The percent sign is not among
// them, since doubling it is enough.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

std::string os_text(int code) {
  return std::generic_category().message(code) + " (os error " + std::to_string(code) + ")";
}

// Whether the key is present with exactly this value.
bool key_is(GKeyFile* file, const char* key, bool value) {
  GError* raw_error = nullptr;
  const gboolean found = g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, &raw_error);
  const GErrorPtr error(raw_error);
  // A missing or malformed key sets the error and so matches neither true nor false.
  return !error && (found != FALSE) == value;
}

std::string entry_text(std::string_view exec_line) {
  const GKeyFilePtr owner(g_key_file_new());
  GKeyFile* file = owner.get();
  const char* group = G_KEY_FILE_DESKTOP_GROUP;
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_TYPE, "Application");
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_NAME, "Kelvarn");
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_COMMENT,
                        "A side panel for tasks, folder shortcuts and a scratchpad");
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC, std::string(exec_line).c_str());
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_ICON, "kelvarn");
  g_key_file_set_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_STARTUP_WM_CLASS, "kelvarn");
  g_key_file_set_boolean(file, group, "X-GNOME-Autostart-enabled", TRUE);
  gsize length = 0;
  const GCharPtr data(g_key_file_to_data(file, &length, nullptr));
  return std::string(data.get(), length);
}

}  // namespace

std::filesystem::path autostart_entry_path() {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" /
         (std::string(kAppIdentifier) + ".desktop");
}

std::string quote_exec_argument(std::string_view argument) {
  std::string escaped;
  for (const char c : argument) {
    if (c == '%') {
      escaped += "%%";  // field codes start with %
      continue;
    }
    // These four keep a special meaning inside double quotes. "/opt/a $b/100%" comes out as
    // "/opt/a \$b/100%%", with the quotes around it.
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c;
  }
  // The four characters given a backslash above are all in the reserved set, so an added backslash
  // never ends up outside quotes.
  if (argument.find_first_of(kReservedInExec) == std::string_view::npos) return escaped;
  return "\"" + escaped + "\"";
}

std::string autostart_exec_line(const std::filesystem::path& program,
                                const std::filesystem::path& found_on_path) {
  std::error_code error;
  // Compares the files themselves, not their spelling, so a link on the PATH counts as this
  // program. A failed comparison counts as no match and leads to the absolute path.
  if (!found_on_path.empty() && std::filesystem::equivalent(program, found_on_path, error)) {
    return "kelvarn";
  }
  return quote_exec_argument(program.string());
}

std::string current_autostart_exec_line() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  GCharPtr on_path(g_find_program_in_path("kelvarn"));
  if (error) return "kelvarn";
  return autostart_exec_line(
      program, on_path ? std::filesystem::path(on_path.get()) : std::filesystem::path());
}

Result<bool> autostart_enabled(const std::filesystem::path& entry) {
  struct stat info {};
  // lstat does not follow links, so a dangling link is not taken for a missing entry: loading it
  // fails and the caller gets an error.
  if (::lstat(entry.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return make_error(os_text(errno));
  }
  const GKeyFilePtr file(g_key_file_new());
  GError* raw_error = nullptr;
  g_key_file_load_from_file(file.get(), entry.c_str(), G_KEY_FILE_NONE, &raw_error);
  if (const GErrorPtr error(raw_error); error) {
    return make_error(std::string("The autostart entry cannot be read: ") + error->message);
  }
  // An entry with neither key counts as on; it takes an explicit value to turn it off.
  return !key_is(file.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN, true) &&
         !key_is(file.get(), "X-GNOME-Autostart-enabled", false);
}

Result<void> set_autostart(const std::filesystem::path& entry, bool enabled,
                           std::string_view exec_line) {
  if (enabled) return write_file_atomically(entry, entry_text(exec_line), kEntryMode);
  // An entry that is already gone counts as removed, so switching off twice succeeds.
  if (::unlink(entry.c_str()) != 0 && errno != ENOENT) return make_error(os_text(errno));
  return success();
}

}  // namespace kelvarn
