#include "shell/assets/embed_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "shell/assets/brotli_compress.h"

namespace fs = std::filesystem;

namespace kelvarn {

namespace {

Result<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error("cannot read " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return make_error("cannot read " + path.string());
  return bytes;
}

}  // namespace

std::string cpp_string_literal(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c >= 0x7F || c == '?') {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\%03o", c);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

Result<std::vector<PackedFile>> pack_folder(const fs::path& root) {
  std::error_code error;
  if (!fs::is_directory(root, error)) return make_error(root.string() + " is no folder");
  std::vector<PackedFile> entries;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    Result<std::string> bytes = read_file(it->path());
    if (!bytes) return make_error(bytes.error());
    Result<std::vector<std::uint8_t>> packed = brotli_compress(*bytes);
    if (!packed) return make_error(it->path().string() + ": " + packed.error());
    const std::string key = "/" + fs::relative(it->path(), root).generic_string();
    entries.push_back(PackedFile{key, bytes->size(), std::move(packed).value()});
  }
  if (error) return make_error("cannot list " + root.string() + ": " + error.message());
  std::sort(entries.begin(), entries.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.key < b.key; });
  const bool has_entry_page = std::any_of(
      entries.begin(), entries.end(), [](const PackedFile& e) { return e.key == "/index.html"; });
  if (!has_entry_page) return make_error(root.string() + " has no index.html");
  return entries;
}

std::string render_embedded_source(const std::vector<PackedFile>& entries) {
  std::ostringstream out;
  out << "// Generated when the program is built; do not edit.\n"
      << "#include \"shell/assets/embedded_assets.h\"\n\n#include <cstdint>\n\n"
      << "namespace kelvarn {\nnamespace {\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << "const std::uint8_t kData" << i << "[] = {";
    for (std::size_t b = 0; b < entries[i].brotli.size(); ++b) {
      out << (b % 24 == 0 ? "\n" : "") << static_cast<unsigned>(entries[i].brotli[b]) << ',';
    }
    out << "\n};\n";
  }
  out << "\nconst EmbeddedAsset kAssets[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << "    {" << cpp_string_literal(entries[i].key) << ", {kData" << i << ", sizeof(kData" << i
        << ")}, " << entries[i].size << "u},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const EmbeddedAsset> embedded_assets() { return kAssets; }\n\n"
      << "}  // namespace kelvarn\n";
  return out.str();
}

Result<void> write_atomically(const fs::path& target, const std::string& text) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  const fs::path temporary = target.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) return make_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, target, error);
  if (error) return make_error("cannot write " + target.string() + ": " + error.message());
  return success();
}

}  // namespace kelvarn
