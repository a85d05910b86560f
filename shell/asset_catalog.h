#pragma once

// The embedded interface files: Brotli-compressed bytes keyed by absolute path, looked up the
// way the page's requests need and decompressed on request.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

struct EmbeddedAsset {
  std::string_view path;  // "/index.html", "/assets/index-XXXX.js"
  std::span<const std::uint8_t> brotli;
  std::size_t size = 0;  // decompressed size
};

struct ServedAsset {
  std::string path;  // the key that answered
  std::string mime_type;
  std::string bytes;
};

class AssetCatalog {
 public:
  explicit AssetCatalog(std::span<const EmbeddedAsset> assets);

  // Which key answers a request path: the path, path + ".html", path + "/index.html", then
  // "index.html". Empty only when the catalog has no entry page.
  std::optional<std::string> resolve(std::string_view request_path) const;

  // Resolves and decompresses; fails only when the catalog lacks an entry page or an embedded
  // file is damaged.
  Result<ServedAsset> serve(std::string_view request_path) const;

 private:
  const EmbeddedAsset* find(std::string_view key) const;

  std::map<std::string, const EmbeddedAsset*, std::less<>> by_path_;
};

// The path part of a request URI's path: query and fragment removed, percent escapes decoded,
// a leading '/' ensured.
std::string request_path_from_uri_path(std::string_view uri_path);

}  // namespace kelvarn
