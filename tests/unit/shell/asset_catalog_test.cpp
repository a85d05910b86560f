/*
 * Checks how the page's embedded files are found and unpacked. A request path is first cleaned of
 * query, fragment and escapes, then resolved to a stored key, and the bytes under that key are
 * inflated and given a MIME type. The fixture compresses small files with the same brotli helper
 * that the inflate tests use, so lookups and contents can be checked without the real page.
 * Damaged or wrongly sized data must come back as an error.
 */
#include "shell/asset_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/assets/brotli_compress.h"

namespace kelvarn {
namespace {

// Compressed fixtures held for the catalog's lifetime.
class Fixture {
 public:
  // Three parallel vectors: the same index in each describes one file. The size stored is that of
  // the content before compression, which serving checks against the unpacked result.
  void add(std::string path, const std::string& content) {
    packed_.push_back(brotli_compress(content).value());
    paths_.push_back(std::move(path));
    sizes_.push_back(content.size());
  }
  std::vector<EmbeddedAsset> assets() const {
    std::vector<EmbeddedAsset> out;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      out.push_back(EmbeddedAsset{paths_[i], packed_[i], sizes_[i]});
    }
    return out;
  }

 private:
  std::vector<std::string> paths_;
  std::vector<std::vector<std::uint8_t>> packed_;
  std::vector<std::size_t> sizes_;
};

const std::string kPage = "<!doctype html><title>entry</title>";

struct CatalogTest : ::testing::Test {
  // The files are chosen to collide. "/about" exists beside "/about.html" to show that an exact
  // key wins, "/guide.html" and "/docs/index.html" have no exact twin, and "/blob" has no
  // extension.
  CatalogTest() {
    fixture.add("/index.html", kPage);
    fixture.add("/assets/index-Ch-8sSue.js", "console.log('\\u00e9');\n");
    fixture.add("/assets/index-Bj6pTrj9.css", "body{}");
    fixture.add("/about", "exact");
    fixture.add("/about.html", "<p>html twin</p>");
    fixture.add("/guide.html", "<p>guide</p>");
    fixture.add("/docs/index.html", "<p>docs</p>");
    // The explicit length of 10 keeps the two zero bytes at the end, where a plain C string would
    // stop.
    fixture.add("/blob", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    // A snapshot of what has been added so far, so it must come after the last add().
    assets = fixture.assets();
  }
  Fixture fixture;
  std::vector<EmbeddedAsset> assets;
};

TEST_F(CatalogTest, LooksUpInOrderAndFallsBackToTheEntryPage) {
  const AssetCatalog catalog(assets);
  struct Case {
    const char* request;
    const char* key;
  };
  // An exact key is taken first, then the path with ".html", then its index page; whatever is left
  // gets "/index.html". "/ASSETS/..." falls through to it because keys are case-sensitive, and
  // "/../etc/passwd" because it is merely a key that does not exist.
  for (const Case& c :
       {Case{"/about", "/about"}, Case{"/guide", "/guide.html"}, Case{"/docs", "/docs/index.html"},
        Case{"/docs/", "/docs/index.html"}, Case{"/", "/index.html"},
        Case{"/missing/deep/path", "/index.html"},
        Case{"/assets/index-Ch-8sSue.js", "/assets/index-Ch-8sSue.js"},
        Case{"/ASSETS/index-Ch-8sSue.js", "/index.html"}, Case{"/../etc/passwd", "/index.html"}}) {
    // The placeholder makes an empty result show up as a readable mismatch instead of ending the
    // test.
    EXPECT_EQ(catalog.resolve(c.request).value_or("<none>"), c.key) << c.request;
  }
}

TEST_F(CatalogTest, ServesTheBytesExactlyAsBuiltWithTheirType) {
  const AssetCatalog catalog(assets);
  struct Case {
    const char* request;
    const char* mime;
    std::string bytes;
  };
  // Files without an extension are told apart by content: "/about" holds text and becomes
  // text/plain, while "/blob" starts with the PNG signature and becomes image/png.
  for (const Case& c :
       {Case{"/", "text/html", kPage},
        Case{"/assets/index-Ch-8sSue.js", "text/javascript", "console.log('\\u00e9');\n"},
        Case{"/assets/index-Bj6pTrj9.css", "text/css", "body{}"},
        Case{"/about", "text/plain", "exact"},
        Case{"/blob", "image/png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)}}) {
    const Result<ServedAsset> served = catalog.serve(c.request);
    ASSERT_TRUE(served.ok()) << c.request << ": " << served.error();
    EXPECT_EQ(served->mime_type, c.mime) << c.request;
    EXPECT_EQ(served->bytes, c.bytes) << c.request;
  }
}

// The fallback is itself a lookup, so with no "/index.html" stored even "/" resolves to nothing
// and serving it is an error.
TEST(AssetCatalog, WithoutAnEntryPageNothingAnswers) {
  const AssetCatalog catalog({});
  EXPECT_FALSE(catalog.resolve("/").has_value());
  EXPECT_FALSE(catalog.serve("/").ok());
}

TEST(AssetCatalog, DamagedEmbeddedBytesAreAnErrorNotACrash) {
  const std::vector<std::uint8_t> garbage{0xFF, 0x00, 0x13, 0x37};
  const std::vector<EmbeddedAsset> assets{EmbeddedAsset{"/index.html", garbage, 100}};
  const AssetCatalog catalog(assets);
  const Result<ServedAsset> served = catalog.serve("/");
  ASSERT_FALSE(served.ok());
  // The message must name the asset, so that a damaged build can be traced to one file.
  EXPECT_NE(served.error().find("/index.html"), std::string::npos);
}

TEST(AssetCatalog, ASizeMismatchIsAnError) {
  const std::vector<std::uint8_t> packed = brotli_compress("abcdef").value();
  // "abcdef" unpacks to 6 bytes but 10 are declared. The stream itself is intact, so it is the
  // size comparison that has to refuse it.
  const std::vector<EmbeddedAsset> assets{EmbeddedAsset{"/index.html", packed, 10}};
  EXPECT_FALSE(AssetCatalog(assets).serve("/").ok());
}

TEST(RequestPath, StripsQueryAndFragmentAndDecodesEscapes) {
  struct Case {
    const char* uri_path;
    const char* path;
  };
  // A result starts with "/" even for an empty or relative input. An escape is decoded when two
  // hex digits follow the percent sign; "%zz", "%2" at the end and a lone "%" stay as written.
  for (const Case& c :
       {Case{"/index.html?x=1", "/index.html"}, Case{"/a#frag", "/a"}, Case{"", "/"},
        Case{"index.html", "/index.html"}, Case{"/with%20space", "/with space"},
        Case{"/bad%zzescape", "/bad%zzescape"}, Case{"/trailing%2", "/trailing%2"},
        Case{"/%", "/%"}}) {
    EXPECT_EQ(request_path_from_uri_path(c.uri_path), c.path) << c.uri_path;
  }
}

}  // namespace
}  // namespace kelvarn
