#include "platform/clipboard_file_list.h"

#include <glib.h>

#include <string>
#include <string_view>

#include "platform/glib_ptr.h"

namespace kelvarn {
namespace {

constexpr std::string_view kNoFiles = "The clipboard's file list names no local file";

// A view into the caller's bytes, valid only as long as they are.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The split is at "\n", so lines ending in CRLF arrive with a "\r" that would otherwise become
// part of the URI or the action word.
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// Only this machine's files: no host, "localhost", or this machine's own name.
bool local_host(const char* host) {
  if (host == nullptr || host[0] == '\0') return true;
  const std::string_view name(host);
  return name == "localhost" || name == g_get_host_name();
}

// GLib decodes the percent escapes and refuses what a file URI may not hold: other schemes, bad
// escapes, an escaped NUL or slash, a relative path.
void add_file_uri(std::string_view line, ClipboardFiles& files) {
  // c_str() would end at an embedded NUL and turn the line into a different, shorter URI.
  if (line.empty() || line.find('\0') != std::string_view::npos) return;
  const std::string uri(line);
  gchar* host = nullptr;
  GError* error = nullptr;
  GCharPtr path(g_filename_from_uri(uri.c_str(), &host, &error));
  GCharPtr owned_host(host);
  GErrorPtr owned_error(error);
  if (!path || !local_host(host)) return;
  const std::string_view decoded(path.get());
  if (decoded.empty() || decoded.front() != '/') return;
  files.paths.emplace_back(decoded);
}

// Blank lines are passed on too, but a final newline adds no extra line: "a\nb\n" gives two calls.
template <class LineFunc>
void for_each_line(std::string_view text, LineFunc on_line) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    on_line(trimmed(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

Result<ClipboardFiles> usable(ClipboardFiles files) {
  if (files.paths.empty()) return make_error(ErrorCode::unusable_item, std::string(kNoFiles));
  return files;
}

}  // namespace

Result<ClipboardFiles> parse_uri_list(std::span<const std::uint8_t> bytes) {
  ClipboardFiles files;
  for_each_line(as_text(bytes), [&](std::string_view line) {
    if (!line.starts_with('#')) add_file_uri(line, files);
  });
  return usable(std::move(files));
}

Result<ClipboardFiles> parse_copied_files(std::span<const std::uint8_t> bytes) {
  ClipboardFiles files;
  bool first = true;
  bool known_action = false;
  for_each_line(as_text(bytes), [&](std::string_view line) {
    if (first) {
      first = false;
      files.cut = line == "cut";
      known_action = line == "copy" || files.cut;
      return;
    }
    if (known_action) add_file_uri(line, files);
  });
  if (!known_action)
    return make_error(ErrorCode::unusable_item, "The clipboard's file list is not a copy or a cut");
  return usable(std::move(files));
}

}  // namespace kelvarn
