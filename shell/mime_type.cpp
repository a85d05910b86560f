/*
 * Picks a MIME type by file extension and inspects the bytes only when the extension is missing or
 * not in the table, so a known extension wins even over contradicting content. The content checks
 * go from binary signatures to leading markup and end in a choice between plain text and generic
 * binary, so there is a type for every input. The returned views refer to string literals and stay
 * valid after the call.
 */
#include "shell/mime_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace kelvarn {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kByExtension{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"txt", "text/plain"},
    {"xml", "application/xml"},
}};

// Cuts to the last path segment before looking for the dot, so a dot in a folder name does not
// count: "v1.2/LICENSE" gives an empty result and "app/Main.JS" gives "js".
std::string lower_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string_view sniff(std::string_view content) {
  auto starts = [&](std::string_view magic) { return content.starts_with(magic); };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  // The size check keeps substr(8, 4) from throwing on content shorter than 8 bytes.
  if (content.size() >= 12 && starts("RIFF") && content.substr(8, 4) == "WEBP") return "image/webp";
  if (starts("wOF2")) return "font/woff2";
  if (starts("wOFF")) return "font/woff";
  // The explicit length is needed because the literal starts with a NUL: without it the view would
  // be empty, and an empty prefix matches any content.
  if (starts(std::string_view("\0asm", 4))) return "application/wasm";
  std::size_t i = 0;
  while (i < content.size() && std::isspace(static_cast<unsigned char>(content[i]))) ++i;
  // Fifteen characters are enough for the longest prefix tested below, which has 14.
  std::string head(content.substr(i, 15));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (head.starts_with("<!doctype html") || head.starts_with("<html")) return "text/html";
  if (head.starts_with("<svg") || head.starts_with("<?xml")) return "image/svg+xml";
  const bool binary = content.substr(0, 512).find('\0') != std::string_view::npos;
  return binary ? "application/octet-stream" : "text/plain";
}

}  // namespace

std::string_view mime_type_for(std::string_view path, std::string_view content) {
  const std::string ext = lower_extension(path);
  for (const auto& [known, type] : kByExtension) {
    if (ext == known) return type;
  }
  return sniff(content);
}

}  // namespace kelvarn
