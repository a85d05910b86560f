/*
 * Answers page requests from the embedded files: request_path_from_uri_path cleans the path,
 * resolve picks a key, and serve inflates that entry and checks its size. The map points into the
 * span given to the constructor, so those records must outlive the catalog.
 */
#include "shell/asset_catalog.h"

#include <array>

#include "shell/brotli_inflate.h"
#include "shell/mime_type.h"

namespace kelvarn {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string with_leading_slash(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  return "/" + std::string(path);
}

}  // namespace

AssetCatalog::AssetCatalog(std::span<const EmbeddedAsset> assets) {
  // When two assets share a path the first stays, since emplace does not overwrite.
  for (const EmbeddedAsset& asset : assets) by_path_.emplace(std::string(asset.path), &asset);
}

const EmbeddedAsset* AssetCatalog::find(std::string_view key) const {
  const auto found = by_path_.find(with_leading_slash(key));
  return found == by_path_.end() ? nullptr : found->second;
}

std::optional<std::string> AssetCatalog::resolve(std::string_view request_path) const {
  const std::string path(request_path);
  // "/docs/" and "/docs" both look for "/docs/index.html".
  const std::string folder = path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
  // Order decides: an exact file wins, and the entry page comes last, so an unknown path gets that
  // page instead of an error. For "/" the folder is empty, which gives "/index.html".
  const std::array<std::string, 4> candidates{path, path + ".html", folder + "/index.html",
                                              "index.html"};
  for (const std::string& candidate : candidates) {
    if (const EmbeddedAsset* asset = find(candidate)) return std::string(asset->path);
  }
  return std::nullopt;
}

Result<ServedAsset> AssetCatalog::serve(std::string_view request_path) const {
  const std::optional<std::string> key = resolve(request_path);
  if (!key) return make_error("The interface has no entry page");
  // Cannot be null, because resolve returns only paths it has just found in the same map.
  const EmbeddedAsset* asset = find(*key);
  Result<std::string> bytes = brotli_inflate(asset->brotli, asset->size);
  if (!bytes) return make_error("Embedded file " + *key + " is unreadable: " + bytes.error());
  if (bytes->size() != asset->size) {
    return make_error("Embedded file " + *key + " has the wrong size");
  }
  std::string mime(mime_type_for(*key, *bytes));
  return ServedAsset{*key, std::move(mime), std::move(bytes).value()};
}

std::string request_path_from_uri_path(std::string_view uri_path) {
  // Cut before decoding, so that an escaped "%3F" becomes a '?' within the path and does not start
  // a query.
  const std::size_t end = uri_path.find_first_of("?#");
  const std::string_view raw = uri_path.substr(0, end);
  std::string decoded;
  decoded.reserve(raw.size() + 1);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // "%41" becomes 4 * 16 + 1 = 65, 'A'. A cut or invalid escape such as "%4" or "%zz" is kept as
    // it stands.
    if (raw[i] == '%' && i + 2 < raw.size()) {
      const int hi = hex_value(raw[i + 1]);
      const int lo = hex_value(raw[i + 2]);
      if (hi >= 0 && lo >= 0) {
        decoded.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    decoded.push_back(raw[i]);
  }
  return with_leading_slash(decoded);
}

}  // namespace kelvarn
