#include "shell/command_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kelvarn {
namespace {

struct NameCase {
  const char* label;
  std::string json;
  std::string name;
};

class CommandNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CommandNameTest, ReadsTheNameAsThePageWroteIt) {
  const auto name = command_name_from_json(GetParam().json);
  ASSERT_TRUE(name.ok()) << name.error();
  EXPECT_EQ(*name, GetParam().name);
}

// U+FFFD in UTF-8, three bytes long.
const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Names, CommandNameTest,
    ::testing::Values(
        NameCase{"plain", R"("path_exists")", "path_exists"},
        NameCase{"plugin", R"("plugin:store|load")", "plugin:store|load"},
        NameCase{"empty", R"("")", ""},
        NameCase{"escapes", R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
        NameCase{"nul kept", R"("path_exists\u0000x")", std::string("path_exists\0x", 13)},
        NameCase{"raw utf-8", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        NameCase{"escaped pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        NameCase{"upper-case hex", R"("\uD83D\uDE00\u00E9")", "\xF0\x9F\x98\x80\xC3\xA9"},
        // A lone surrogate anywhere stays in the name as U+FFFD: the name is never cut short.
        NameCase{"high at the end", R"("path_exists\ud800")", "path_exists" + kReplacement},
        NameCase{"low at the end", R"("path_exists\udfff")", "path_exists" + kReplacement},
        NameCase{"low in the middle", R"("path_\udc00exists")", "path_" + kReplacement + "exists"},
        NameCase{"at the start", R"("\ud800path_exists")", kReplacement + "path_exists"},
        NameCase{"reversed pair", R"("\udc00\ud800")", kReplacement + kReplacement},
        NameCase{"high before a plain escape", R"("\ud800\u0041")", kReplacement + "A"},
        NameCase{"two highs", R"("\ud800\ud801\udc00")", kReplacement + "\xF0\x90\x90\x80"},
        NameCase{"in a plug-in name", R"("plugin:app|version\udfff")",
                 "plugin:app|version" + kReplacement}),
    [](const auto& param_info) {
      std::string label = param_info.param.label;
      for (char& c : label) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return label;
    });

TEST(CommandName, RefusesWhatIsNotOneWholeLiteral) {
  for (const std::string json :
       {"", "\"", "path_exists", "\"path_exists", "path_exists\"", "\"a\"b\"", "\"a\\\"",
        "\"\\x41\"", "\"\\u12\"", "\"\\u12g4\"", "\"\\ud800\\u12\"", "5", "null"}) {
    EXPECT_FALSE(command_name_from_json(json).ok()) << json;
  }
}

}  // namespace
}  // namespace kelvarn
