// The interface as the program embeds it: complete, intact and self-consistent.

#include "shell/assets/embedded_assets.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "shell/asset_catalog.h"
#include "shell/brotli_inflate.h"

namespace kelvarn {
namespace {

TEST(EmbeddedAssets, EveryFileInflatesToItsSizeUnderAnAbsoluteKey) {
  ASSERT_FALSE(embedded_assets().empty());
  for (const EmbeddedAsset& asset : embedded_assets()) {
    EXPECT_TRUE(asset.path.starts_with('/')) << asset.path;
    // The size is the length after inflating, not that of the packed bytes.
    const Result<std::string> bytes = brotli_inflate(asset.brotli, asset.size);
    ASSERT_TRUE(bytes.ok()) << asset.path << ": " << bytes.error();
    EXPECT_EQ(bytes->size(), asset.size) << asset.path;
  }
}

TEST(EmbeddedAssets, EntryPageReferencesOnlyEmbeddedFiles) {
  const AssetCatalog catalog(embedded_assets());
  const Result<ServedAsset> page = catalog.serve("/");
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page->path, "/index.html");
  EXPECT_EQ(page->mime_type, "text/html");

  // Captures double-quoted src and href values that start with a slash; relative and https
  // references are passed over.
  const std::regex reference(R"re((?:src|href)="(/[^"]*)")re");
  int references = 0;
  for (auto it = std::sregex_iterator(page->bytes.begin(), page->bytes.end(), reference);
       it != std::sregex_iterator(); ++it) {
    const std::string path = (*it)[1];
    // Comparing with the path itself also fails a lookup that answers with a different file;
    // value_or turns a miss into an empty string, which no captured path equals.
    EXPECT_EQ(catalog.resolve(path).value_or(""), path) << "not embedded: " << path;
    ++references;
  }
  // Without this count the test would pass on a page where the pattern matches nothing.
  EXPECT_GE(references, 1) << "the entry page loads its script";
}

}  // namespace
}  // namespace kelvarn
