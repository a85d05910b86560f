/*
 * Pins down how a typed name becomes the name to write: the extension is appended unless the name
 * already ends in it, whatever the case of its letters. A table of names runs through one
 * parameterised test, and a second test checks the lower-casing function by itself. Both cover
 * text that is not valid UTF-8 or holds a NUL byte, which must come through unharmed.
 */
#include "commands/ensure_extension.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarn {
namespace {

// The name and the result are std::string because one case holds a NUL byte, where a plain C
// string would end.
struct Case {
  std::string name;
  const char* extension;
  std::string expected;
};

class EnsureExtensionTest : public ::testing::TestWithParam<Case> {};

TEST_P(EnsureExtensionTest, YieldsTheNameToWrite) {
  const Case& c = GetParam();
  EXPECT_EQ(ensure_extension(c.name, c.extension), c.expected);
}

// Only the end of the name counts: "report.txt.bak" and "a.Txt " with its trailing space both get
// ".txt" added, and "txt" has no dot and becomes "txt.txt". An empty name yields the bare
// extension.
INSTANTIATE_TEST_SUITE_P(
    Names, EnsureExtensionTest,
    ::testing::Values(Case{"notes", ".txt", "notes.txt"}, Case{"Notes.TXT", ".txt", "Notes.TXT"},
                      Case{"report.txt.bak", ".txt", "report.txt.bak.txt"},
                      Case{"a.png", ".txt", "a.png.txt"}, Case{"shot.PNG", ".png", "shot.PNG"},
                      Case{"shot", ".png", "shot.png"}, Case{"", ".txt", ".txt"},
                      Case{"", ".png", ".png"}, Case{".txt", ".txt", ".txt"},
                      Case{"txt", ".txt", "txt.txt"}, Case{"a.Txt ", ".txt", "a.Txt .txt"},
                      // Full Unicode lower-casing; the name keeps its own letters.
                      Case{"\xC3\x84"
                           "BC.TXT",
                           ".txt",
                           "\xC3\x84"
                           "BC.TXT"},
                      Case{"\xC3\x84"
                           "BC",
                           ".txt",
                           "\xC3\x84"
                           "BC.txt"},
                      Case{"\xC4\xB0", ".txt", "\xC4\xB0.txt"},  // İ lowers to two code points
                      Case{"\xC4\xB0.PNG", ".png", "\xC4\xB0.PNG"},
                      Case{"\xE6\x97\xA5\xE6\x9C\xAC.TxT", ".txt", "\xE6\x97\xA5\xE6\x9C\xAC.TxT"},
                      // Bytes that are not UTF-8 stay as they are and the rest is still compared.
                      Case{"\xFF\xFE.TXT", ".txt", "\xFF\xFE.TXT"},
                      Case{"a\xC3.PNG", ".png", "a\xC3.PNG"}, Case{"\xC3", ".txt", "\xC3.txt"},
                      Case{"x.TX\xC3", ".txt", "x.TX\xC3.txt"},
                      Case{std::string("a\0.TXT", 6), ".txt", std::string("a\0.TXT", 6)}));

TEST(UnicodeLower, LowersValidRunsAndKeepsBadBytes) {
  // The literals are split because a hex escape takes in all the hex digits that follow, and B, C,
  // b and c are hex digits.
  EXPECT_EQ(unicode_lower("\xC3\x84"
                          "BC"),
            "\xC3\xA4"
            "bc");
  // Two bytes become three here (i and a combining dot), so a position in the lowered text need
  // not fit the original.
  EXPECT_EQ(unicode_lower("\xC4\xB0"), "i\xCC\x87");
  // 0xFF can never occur in UTF-8 and the final 0xC3 lacks its second byte; both are copied while
  // the letters around them are still lowered.
  EXPECT_EQ(unicode_lower("A\xFF"
                          "B\xC3"),
            "a\xFF"
            "b\xC3");
  EXPECT_EQ(unicode_lower(std::string("X\0Y", 3)), std::string("x\0y", 3));
  EXPECT_EQ(unicode_lower(""), "");
}

}  // namespace
}  // namespace kelvarn
