/*
 * Checks the quoting of text as JSON strings and the joining of finished JSON values into an
 * array. Valid UTF-8 passes through unescaped, and broken input still has to give JSON that a
 * parser accepts.
 */
#include "shell/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kelvarn {
namespace {

TEST(JsonQuote, EscapesAndKeepsValidText) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c :
       {Case{"", R"("")"}, Case{"plain", R"("plain")"}, Case{"a\"b\\c", R"("a\"b\\c")"},
        Case{"\n\r\t\b\f", R"("\n\r\t\b\f")"}, Case{std::string("\0\x1f", 2), R"("\u0000\u001f")"},
        Case{"caf\xC3\xA9 \xF0\x9F\x99\x82", "\"caf\xC3\xA9 \xF0\x9F\x99\x82\""},
        Case{"</script>", R"("</script>")"}}) {
    EXPECT_EQ(json_quote(c.in), c.out);
  }
}

TEST(JsonQuote, InvalidUtf8BecomesReplacementCharacters) {
  // In order: a byte that is never valid, a cut-off sequence, an overlong slash, a surrogate, a
  // code point above U+10FFFF, and a cut-off sequence after good text.
  for (const std::string& bad :
       {std::string("\xFF"), std::string("\xC3"), std::string("\xC0\xAF"),
        std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("ok\xE2\x82")}) {
    const std::string quoted = json_quote(bad);
    const nlohmann::json parsed = nlohmann::json::parse(quoted, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << quoted;
    EXPECT_NE(parsed.get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
  }
}

TEST(JsonArray, JoinsItems) {
  EXPECT_EQ(json_array({}), "[]");
  // The items are JSON already, so the quotes around a are not escaped again.
  EXPECT_EQ(json_array({"1", "\"a\"", "null"}), R"([1,"a",null])");
}

}  // namespace
}  // namespace kelvarn
