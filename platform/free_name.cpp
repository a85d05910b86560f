/*
 * Splits a file name into stem and extension and puts the try number between the two, working on
 * the text alone without looking at the disk.
 */
#include "platform/free_name.h"

#include <array>

namespace kelvarn {
namespace {

// Endings that name one format across two dots: "a (2).tar.gz" is what people expect, not
// "a.tar (2).gz".
constexpr std::array<std::string_view, 6> kCompoundEndings = {".tar.gz",  ".tar.bz2", ".tar.xz",
                                                              ".tar.zst", ".tar.lz",  ".tar.Z"};

}  // namespace

NameParts split_file_name(std::string_view name) {
  for (const std::string_view ending : kCompoundEndings) {
    // The strict size test leaves a file named just ".tar.gz" to the last-dot rule below, which
    // gives ".tar" and ".gz".
    if (name.size() > ending.size() && name.ends_with(ending)) {
      const std::size_t cut = name.size() - ending.size();
      return {std::string(name.substr(0, cut)), std::string(ending)};
    }
  }
  const std::size_t dot = name.rfind('.');
  // "README", ".bashrc" and "notes." stay whole, so the number goes at the very end: "notes. (2)".
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
    return {std::string(name), {}};
  }
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string numbered_name(const NameParts& parts, unsigned n) {
  if (n <= 1) return parts.stem + parts.extension;
  return parts.stem + " (" + std::to_string(n) + ")" + parts.extension;
}

}  // namespace kelvarn
