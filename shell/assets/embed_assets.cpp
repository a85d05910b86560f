// Build tool: compresses every file of the interface build and writes a C++ source holding the
// bytes, keyed by absolute path ("/index.html", "/assets/...").
//   kelvarn_embed_assets <dist folder> <output .cpp>

#include <iostream>

#include "shell/assets/embed_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelvarn_embed_assets <dist folder> <output .cpp>\n";
    return 2;
  }
  kelvarn::Result<std::vector<kelvarn::PackedFile>> entries = kelvarn::pack_folder(argv[1]);
  if (!entries) {
    std::cerr << "kelvarn_embed_assets: " << entries.error() << '\n';
    return 1;
  }
  const kelvarn::Result<void> written =
      kelvarn::write_atomically(argv[2], kelvarn::render_embedded_source(*entries));
  if (!written) {
    std::cerr << "kelvarn_embed_assets: " << written.error() << '\n';
    return 1;
  }
  return 0;
}
