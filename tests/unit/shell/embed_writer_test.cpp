/*
 * Packs small throw-away folders, inflates the result and compares it with what was written, then
 * checks the text generated from such files. The tests follow the data: a folder becomes a sorted
 * list of compressed files, the list becomes C++ source, and the source replaces its target on
 * disk.
 */
#include "shell/assets/embed_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/brotli_inflate.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

// A throw-away folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() : path_(testing::make_temp_folder("embed-test")) {}
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  void write(const std::string& relative, const std::string& bytes) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it.
    std::ofstream(file, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

TEST(PackFolder, PacksEveryFileUnderItsAbsoluteKey) {
  TempFolder dist;
  dist.write("index.html", "<!doctype html>");
  dist.write("assets/index-Ch-8sSue.js", "export{}");
  dist.write("assets/fonts/empty.woff2", "");
  dist.write("odd \"name\" \xC3\xA9.txt", std::string("\0\x01", 2));

  const Result<std::vector<PackedFile>> packed = pack_folder(dist.path());
  ASSERT_TRUE(packed.ok()) << packed.error();
  std::vector<std::string> keys;
  for (const PackedFile& file : *packed) keys.push_back(file.key);
  // The keys are expected in sorted order, not in the order of writing, so the result does not
  // depend on how the file system lists a folder.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"/assets/fonts/empty.woff2", "/assets/index-Ch-8sSue.js",
                                      "/index.html", "/odd \"name\" \xC3\xA9.txt"}));
  for (const PackedFile& file : *packed) {
    const Result<std::string> bytes = brotli_inflate(file.brotli, file.size);
    ASSERT_TRUE(bytes.ok()) << file.key;
    EXPECT_EQ(bytes->size(), file.size) << file.key;
  }
  // The name starting with o sorts last, so back() is the two-byte file; its NUL must survive
  // packing.
  EXPECT_EQ(brotli_inflate(packed->back().brotli, 2).value(), std::string("\0\x01", 2));
}

TEST(PackFolder, RefusesAFolderWithoutEntryPageAndAMissingFolder) {
  TempFolder dist;
  dist.write("assets/a.js", "1");
  const Result<std::vector<PackedFile>> packed = pack_folder(dist.path());
  ASSERT_FALSE(packed.ok());
  EXPECT_NE(packed.error().find("has no index.html"), std::string::npos);
  EXPECT_FALSE(pack_folder(dist.path() / "missing").ok());
}

TEST(CppStringLiteral, SpellsAnyBytesSafely) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Question marks come out as octal so that two of them cannot start a trigraph. Octal escapes
  // have three digits, so a digit after one is not taken into it.
  for (const Case& c :
       {Case{"/index.html", R"("/index.html")"}, Case{"a\"b", R"("a\"b")"},
        Case{"back\\slash", R"("back\\slash")"}, Case{"?\?=trigraph", R"("\077\077=trigraph")"},
        Case{"\xC3\xA9", R"("\303\251")"}, Case{std::string("\0\n", 2), R"("\000\012")"}}) {
    EXPECT_EQ(cpp_string_literal(c.in), c.out);
  }
}

TEST(RenderEmbeddedSource, ListsEveryFileWithItsSize) {
  const std::vector<PackedFile> files{{"/index.html", 15, {1, 2, 3}}, {"/a\"b", 2, {4}}};
  const std::string source = render_embedded_source(files);
  // The array number is the position in the list. sizeof gives the packed length, here 3, while 15
  // is the length after inflating.
  EXPECT_NE(source.find("{\"/index.html\", {kData0, sizeof(kData0)}, 15u}"), std::string::npos);
  EXPECT_NE(source.find("{\"/a\\\"b\", {kData1, sizeof(kData1)}, 2u}"), std::string::npos);
  EXPECT_NE(source.find("1,2,3,"), std::string::npos);
  EXPECT_NE(source.find("std::span<const EmbeddedAsset> embedded_assets()"), std::string::npos);
}

TEST(WriteAtomically, ReplacesTheTargetAndLeavesNoTemporary) {
  TempFolder out;
  const fs::path target = out.path() / "gen" / "embedded.cpp";
  // The folder gen does not exist yet, so this first write has to create it.
  ASSERT_TRUE(write_atomically(target, "first").ok());
  ASSERT_TRUE(write_atomically(target, "second").ok());
  EXPECT_EQ(testing::read_file(target), "second");
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

}  // namespace
}  // namespace kelvarn
