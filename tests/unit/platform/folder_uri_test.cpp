#include "platform/linux/folder_uri.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kelvarn {
namespace {

TEST(FolderUri, IsAbsoluteAndEscaped) {
  struct Case {
    std::string path;
    const char* uri;
  };
  // Dot segments and the final slash go, so /a/../b/./c/ becomes /b/c. The characters #, ? and %
  // must be escaped, or a reader of the URI would take them for a fragment, a query or an escape.
  for (const Case& c : {Case{"/tmp", "file:///tmp"},
                        Case{"/tmp/with space/a#b?c%d", "file:///tmp/with%20space/a%23b%3Fc%25d"},
                        Case{"/home/u/-rf", "file:///home/u/-rf"},
                        Case{"/a/../b/./c/", "file:///b/c"}, Case{"/\xC3\xA4", "file:///%C3%A4"}}) {
    Result<std::string> uri = folder_uri(c.path);
    ASSERT_TRUE(uri.ok()) << c.path;
    EXPECT_EQ(*uri, c.uri);
  }
}

TEST(FolderUri, ARelativePathCannotPassForAnOption) {
  const std::string cwd = std::filesystem::current_path().string();
  for (const char* path : {"-x", "--help", "relative/dir"}) {
    Result<std::string> uri = folder_uri(path);
    ASSERT_TRUE(uri.ok()) << path;
    EXPECT_EQ(uri->rfind("file:///", 0), 0u) << *uri;
    EXPECT_TRUE(uri->ends_with(std::string("/") + path)) << *uri;
  }
}

TEST(FolderUri, RefusesWhatCannotNameAFolder) {
  Result<std::string> empty = folder_uri("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "The folder path is empty");
  // Nine bytes: four for /tmp, the NUL, and four for /etc. A C function would stop at the NUL and
  // see only /tmp.
  Result<std::string> nul = folder_uri(std::string("/tmp\0/etc", 9));
  ASSERT_FALSE(nul.ok());
  EXPECT_EQ(nul.error(), "The folder path must not contain a NUL byte");
}

}  // namespace
}  // namespace kelvarn
