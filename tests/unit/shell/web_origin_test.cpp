#include "shell/web_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvarn {
namespace {

TEST(WebOrigin, RecognisesOnlyTheOwnOrigin) {
  struct Case {
    const char* uri;
    bool own;
  };
  // In the accepted cases the host ends right after localhost, at a slash, a question mark or the
  // end of the text. The comparison is case-sensitive, so the upper-case spelling is refused.
  for (const Case& c :
       {Case{"https://kelvarn.localhost/", true}, Case{"https://kelvarn.localhost", true},
        Case{"https://kelvarn.localhost/index.html?x#y", true},
        Case{"https://kelvarn.localhost?x", true},
        Case{"https://kelvarn.localhost.example/", false},
        Case{"https://kelvarn.localhost@example.com/", false},
        Case{"https://kelvarn.localhost:8080/", false}, Case{"http://kelvarn.localhost/", false},
        Case{"https://other.localhost/", false}, Case{"HTTPS://KELVARN.LOCALHOST/", false},
        Case{"kelvarn://localhost/", false}, Case{"about:blank", false}, Case{"", false}}) {
    EXPECT_EQ(is_web_origin_uri(c.uri), c.own) << c.uri;
  }
}

TEST(WebOrigin, NavigationStaysHome) {
  EXPECT_TRUE(is_allowed_web_navigation("https://kelvarn.localhost/index.html"));
  EXPECT_TRUE(is_allowed_web_navigation("about:blank"));
  EXPECT_FALSE(is_allowed_web_navigation("about:blank#x"));
  EXPECT_FALSE(is_allowed_web_navigation("https://example.com/"));
  EXPECT_FALSE(is_allowed_web_navigation("data:text/html,hi"));
  EXPECT_FALSE(is_allowed_web_navigation("file:///C:/index.html"));
}

TEST(WebOrigin, MapsRequestsToCatalogPaths) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  // Query and fragment are cut off and percent escapes decoded, so /assets/a%20b.css becomes
  // "/assets/a b.css". An address without a path, such as one going straight on to ?x=1, gives the
  // root.
  for (const Case& c : {
           Case{"https://kelvarn.localhost/index.html", "/index.html"},
           Case{"https://kelvarn.localhost/", "/"},
           Case{"https://kelvarn.localhost", "/"},
           Case{"https://kelvarn.localhost/assets/index-Ch-8sSue.js?v=2#top",
                "/assets/index-Ch-8sSue.js"},
           Case{"https://kelvarn.localhost?x=1", "/"},
           Case{"https://kelvarn.localhost/assets/a%20b.css", "/assets/a b.css"},
           Case{"https://kelvarn.localhost.evil/index.html", std::nullopt},
           Case{"https://example.com/index.html", std::nullopt},
           Case{"http://kelvarn.localhost/index.html", std::nullopt},
       }) {
    EXPECT_EQ(web_request_path(c.uri), c.path) << c.uri;
  }
}

TEST(WebOrigin, PageUrls) {
  // A leading slash in the name is optional and is not doubled; an empty name gives the root.
  EXPECT_EQ(web_page_url("index.html"), "https://kelvarn.localhost/index.html");
  EXPECT_EQ(web_page_url("/index.html"), "https://kelvarn.localhost/index.html");
  EXPECT_EQ(web_page_url(""), "https://kelvarn.localhost/");
}

}  // namespace
}  // namespace kelvarn
