/*
 * Checks how a MIME type is chosen from a path and the file's bytes. A known extension decides, in
 * upper or lower case; without one the content is examined, and what matches no known format is
 * split into plain text and binary data.
 */
#include "shell/mime_type.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarn {
namespace {

TEST(MimeType, FromTheNameFirstThenTheContent) {
  struct Case {
    const char* path;
    std::string content;
    const char* mime;
  };
  // For /x.png the name wins over the HTML content. The dot in /dir.v2/noext belongs to a folder
  // and the one in "/trailing." has nothing after it, so neither gives an extension.
  for (const Case& c : {
           Case{"/index.html", "", "text/html"},
           Case{"/assets/index-Ch-8sSue.js", "", "text/javascript"},
           Case{"/assets/x.MJS", "", "text/javascript"},
           Case{"/assets/index-Bj6pTrj9.css", "", "text/css"},
           Case{"/a.svg", "", "image/svg+xml"},
           Case{"/a.json", "", "application/json"},
           Case{"/font.woff2", "", "font/woff2"},
           Case{"/icon.PNG", "", "image/png"},
           Case{"/x.png", "<html>", "image/png"},
           Case{"/noext", "  <!DOCTYPE html><html>", "text/html"},
           Case{"/noext", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml"},
           Case{"/noext", std::string("\x89PNG\r\n\x1a\n", 8), "image/png"},
           Case{"/noext", "\xFF\xD8\xFF\xE0", "image/jpeg"},
           Case{"/noext", "GIF89a", "image/gif"},
           Case{"/noext", "plain words", "text/plain"},
           Case{"/noext", std::string("\x01\x00\x02", 3), "application/octet-stream"},
           Case{"/dir.v2/noext", "", "text/plain"},
           Case{"/trailing.", "words", "text/plain"},
       }) {
    EXPECT_EQ(mime_type_for(c.path, c.content), c.mime) << c.path;
  }
}

}  // namespace
}  // namespace kelvarn
