#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fatal_criticals.h"
#include "platform/clipboard_file_list.h"
#include "platform/glib_ptr.h"

namespace {

std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What another program gets when it puts these paths on the clipboard as a URI list.
std::string uri_list_of(const kelvarn::ClipboardFiles& files) {
  std::string list;
  for (const std::string& path : files.paths) {
    kelvarn::GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) std::abort();
    list += uri.get();
    list += "\r\n";
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kelvarn::fuzz::make_criticals_fatal();
  return 0;
}

// The first byte picks the form (a URI list or a file manager's copied files); the rest is what
// the clipboard owner sent. A list that is taken names absolute paths without NUL, and those paths
// written out as file URIs read back as the same paths.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const bool copied_files = (data[0] & 1) != 0;
  const auto files =
      copied_files ? kelvarn::parse_copied_files(bytes) : kelvarn::parse_uri_list(bytes);
  if (!files) {
    if (files.error().empty()) std::abort();
    return 0;
  }
  if (files->paths.empty()) std::abort();
  for (const std::string& path : files->paths) {
    if (path.empty() || path.front() != '/') std::abort();
    if (path.find('\0') != std::string::npos) std::abort();
  }
  const std::string written = uri_list_of(*files);
  const auto again = kelvarn::parse_uri_list(as_bytes(written));
  if (!again || again->paths != files->paths) std::abort();
  const auto as_copy = kelvarn::parse_copied_files(as_bytes("copy\n" + written));
  if (!as_copy || as_copy->paths != files->paths) std::abort();
  return 0;
}
