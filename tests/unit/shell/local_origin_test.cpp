#include "shell/local_origin.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kelvarn {
namespace {

TEST(LocalOrigin, RecognisesOnlyTheOwnOrigin) {
  struct Case {
    const char* uri;
    bool local;
  };
  // Matching the leading text is not enough: in localhost.example the host goes on, in
  // localhost@example the name is user information and the host is example, and a port makes
  // another origin.
  for (const Case& c :
       {Case{"kelvarn://localhost/", true}, Case{"kelvarn://localhost", true},
        Case{"kelvarn://localhost/index.html?x#y", true},
        Case{"kelvarn://localhost.example/", false}, Case{"kelvarn://localhost@example/", false},
        Case{"kelvarn://localhost:8080/", false}, Case{"kelvarn://other/", false},
        Case{"https://localhost/", false}, Case{"file:///index.html", false},
        Case{"about:blank", false}, Case{"", false}}) {
    EXPECT_EQ(is_local_page_uri(c.uri), c.local) << c.uri;
  }
}

TEST(LocalOrigin, NavigationStaysHome) {
  EXPECT_TRUE(is_allowed_navigation("kelvarn://localhost/index.html"));
  EXPECT_TRUE(is_allowed_navigation("about:blank"));
  // The blank page is accepted only as the whole address; a fragment is enough to refuse it.
  EXPECT_FALSE(is_allowed_navigation("about:blank#x"));
  EXPECT_FALSE(is_allowed_navigation("https://example.com/"));
  EXPECT_FALSE(is_allowed_navigation("data:text/html,hi"));
}

TEST(LocalOrigin, PageUrls) {
  EXPECT_EQ(local_page_url("index.html"), "kelvarn://localhost/index.html");
  EXPECT_EQ(local_page_url("/index.html"), "kelvarn://localhost/index.html");
  EXPECT_EQ(local_page_url(""), "kelvarn://localhost/");
}

TEST(LocalOrigin, ContentRulesBlockAllThenExemptOwnData) {
  const nlohmann::json rules = nlohmann::json::parse(local_only_content_rules());
  ASSERT_TRUE(rules.is_array());
  ASSERT_EQ(rules.size(), 5u);
  EXPECT_EQ(rules[0]["trigger"]["url-filter"], ".*");
  EXPECT_EQ(rules[0]["action"]["type"], "block");
  std::vector<std::string> exempt;
  // Starts at 1 because rule 0 is the block. An ignore-previous-rules entry lifts only what stands
  // before it, so the block must come first.
  for (std::size_t i = 1; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i]["action"]["type"], "ignore-previous-rules");
    exempt.push_back(rules[i]["trigger"]["url-filter"]);
  }
  EXPECT_EQ(exempt,
            (std::vector<std::string>{"^kelvarn://localhost/", "^data:", "^blob:", "^about:"}));
}

}  // namespace
}  // namespace kelvarn
