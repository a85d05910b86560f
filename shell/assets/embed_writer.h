#pragma once

// The pieces of the build tool that embeds the interface: reading a folder of built files and
// writing the C++ source that holds them compressed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace kelvarn {

struct PackedFile {
  std::string key;  // "/index.html", "/assets/index-XXXX.js"
  std::size_t size = 0;
  std::vector<std::uint8_t> brotli;
};

// Every regular file below root, compressed, keyed by its absolute path, in key order. Fails when
// a file cannot be read or there is no /index.html.
Result<std::vector<PackedFile>> pack_folder(const std::filesystem::path& root);

// A C++ string literal that spells text exactly, whatever bytes it holds.
std::string cpp_string_literal(const std::string& text);

// The source defining kelvarn::embedded_assets() over the files.
std::string render_embedded_source(const std::vector<PackedFile>& files);

// Written beside the target and renamed over it, so an interrupted build leaves no half file.
Result<void> write_atomically(const std::filesystem::path& target, const std::string& text);

}  // namespace kelvarn
