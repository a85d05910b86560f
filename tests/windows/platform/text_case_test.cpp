#include "platform/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarn {
namespace {

TEST(UnicodeLower, LowersValidTextAndKeepsInvalidBytes) {
  const struct {
    std::string text;
    std::string lower;
  } cases[] = {
      {"", ""},
      {"NOTES.TXT", "notes.txt"},
      {"Shot.PnG", "shot.png"},
      {"\xC3\x84RGER", "\xC3\xA4rger"},                  // ÄRGER
      {"\xCE\xA3\xCE\xA9", "\xCF\x83\xCF\x89"},          // ΣΩ (not word-final)
      {"\xD0\x96.TXT", "\xD0\xB6.txt"},                  // Ж.TXT
      {"\xF0\x9F\x93\x9D.TXT", "\xF0\x9F\x93\x9D.txt"},  // an emoji has no case
      {"A\xFF"
       "B",
       "a\xFF"
       "b"},                               // a stray byte stays
      {"\xC0\xAF.TXT", "\xC0\xAF.txt"},    // so do overlong forms
      {"\xED\xA0\x80X", "\xED\xA0\x80x"},  // and encoded surrogates
      {"\xE2\x82", "\xE2\x82"},            // and a cut sequence
      {std::string("X\0Y", 3), std::string("x\0y", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(unicode_lower(c.text), c.lower) << c.text;
}

}  // namespace
}  // namespace kelvarn
