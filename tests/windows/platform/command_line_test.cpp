/*
 * Runs a table of arguments through quote_command_line_argument and checks each result twice:
 * against the exact expected text, and by parsing it back out of a whole command line.
 */
#include "platform/windows/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsed_command_line.h"

namespace kelvarn {
namespace {

using windows_test::parse_command_line;

TEST(QuoteCommandLineArgument, FollowsTheWindowsRules) {
  const struct {
    const wchar_t* argument;
    const wchar_t* quoted;
  } cases[] = {
      {L"C:\\Notes", L"C:\\Notes"},
      {L"C:\\My Notes", L"\"C:\\My Notes\""},
      {L"", L"\"\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\"b", L"\"a\\\"b\""},
      {L"C:\\My Notes\\", L"\"C:\\My Notes\\\\\""},
      {L"C:\\My Notes\\\\", L"\"C:\\My Notes\\\\\\\\\""},
      {L"a\\\\\"b c", L"\"a\\\\\\\\\\\"b c\""},
      {L"back\\slash\\", L"back\\slash\\"},
      {L"\\\\server\\share\\a b", L"\"\\\\server\\share\\a b\""},
  };
  for (const auto& c : cases) {
    const std::wstring quoted = quote_command_line_argument(c.argument);
    EXPECT_EQ(quoted, c.quoted);
    // The program name takes slot 0, so two entries mean the argument stayed in one piece. For the
    // empty argument, the bare pair of quotes is what makes slot 1 exist.
    const std::vector<std::wstring> parsed = parse_command_line(L"program.exe " + quoted);
    ASSERT_EQ(parsed.size(), 2u) << quoted.size();
    EXPECT_EQ(parsed[1], c.argument);
  }
}

}  // namespace
}  // namespace kelvarn
