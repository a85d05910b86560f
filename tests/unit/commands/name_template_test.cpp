// Names from a holster's template: the date and time parts, and the counter taken from the names
// already in the folder, directly and through next_file_name against real folders.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/name_template.h"
#include "test_support.h"

namespace kelvarn {
namespace {

using testing::json_string;
using testing::make_invocation;
using testing::Replies;
using testing::TempFolder;
using testing::write_bytes;

// 7 March 2025, 09:15:02. Most of the parts have a single digit, so missing zero padding would
// show.
const LocalTime kMorning{2025, 3, 7, 9, 15, 2};

// Parses a template that should be valid. On failure it reports the error and returns an empty
// template, so the calling test goes on instead of reading a value that is not there.
NameTemplate parsed(const std::string& text) {
  Result<NameTemplate> result = parse_name_template(text);
  EXPECT_TRUE(result) << text << ": " << (result ? "" : result.error());
  return result ? *result : NameTemplate{};
}

// The width is a minimum: 7 at width 3 gives "007", while 12345 is kept whole. Each {n} in a
// template gets the same number, and without {n} the counter has no effect.
TEST(NameTemplate, ExpandsEveryPart) {
  struct Case {
    const char* text;
    std::uint64_t counter;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {"screenshot-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}", 1, 3, "screenshot-2025-03-07-091502"},
      {"{YY}{MM}{DD}", 1, 3, "250307"},
      {"inv-{n}", 7, 3, "inv-007"},
      {"inv-{n}", 7, 1, "inv-7"},
      {"inv-{n}", 12345, 3, "inv-12345"},
      {"{n}-{n}", 4, 2, "04-04"},
      {"plain name", 9, 3, "plain name"},
      {"ünïcode {DD}", 1, 3, "ünïcode 07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand_name(parsed(c.text), kMorning, c.counter, c.width), c.expected) << c.text;
  }
}

// The refusals happen while parsing, before any time or counter is involved. A NUL byte is
// reported like a slash, {N} shows that part names are case-sensitive, and 201 characters is the
// first length over the limit.
TEST(NameTemplate, RefusesWhatCannotMakeAName) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "The name is empty"},
      {"a/b", "The name must not contain / or \\"},
      {"a\\b", "The name must not contain / or \\"},
      {std::string("a\0b", 3), "The name must not contain / or \\"},
      {"shot-{date}", "Unknown part {date}: use {YYYY} {YY} {MM} {DD} {hh} {mm} {ss} {n}"},
      {"shot-{N}", "Unknown part {N}: use {YYYY} {YY} {MM} {DD} {hh} {mm} {ss} {n}"},
      {"shot-{n", "A { is not closed"},
      {"shot-n}", "A } stands without its {"},
      {std::string(201, 'a'), "The name is longer than 200 characters"},
  };
  for (const Case& c : cases) {
    Result<NameTemplate> result = parse_name_template(c.text);
    // Fatal, because error() is read next and there is one only when parsing failed.
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error(), c.error);
  }
}

// The next number is one above the highest found, so 1, 7 and 3 give 8 and gaps are not filled.
// Names are compared without their extension, and numbers by value: "inv-9" and "inv-0010" lead to
// 011. With a daily restart only names bearing today's date count, giving 003 where the plain
// count gives 005. In "122024" the last four digits are read as the year, which leaves 12 and
// leads to "013" before "2025".
TEST(NameTemplate, CounterContinuesFromTheFolder) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    bool daily;
    const char* expected;
  };
  const Case cases[] = {
      {"inv-{n}", {}, false, "inv-001"},
      {"inv-{n}", {"inv-001.png", "inv-007.jpg", "inv-003.webp"}, false, "inv-008"},
      // Names of another shape, or of no counter, are not counted.
      {"inv-{n}",
       {"inv-x.png", "invoice-050.png", "inv-.png", "inv-002 (2).png"},
       false,
       "inv-001"},
      {"inv-{n}", {"inv-9.txt", "inv-0010"}, false, "inv-011"},
      // The date matters only under a daily restart.
      {"{YYYY}{MM}{DD}-{n}", {"20250306-004.png", "20250307-002.png"}, true, "20250307-003"},
      {"{YYYY}{MM}{DD}-{n}", {"20250306-004.png", "20250307-002.png"}, false, "20250307-005"},
      {"{YYYY}{MM}{DD}-{n}", {"20250306-004.png"}, true, "20250307-001"},
      // The time never holds the counter back.
      {"{hh}{mm}-{n}", {"2359-041.png"}, true, "0915-042"},
      // A counter right before digits of the template.
      {"{n}{YYYY}", {"122024.png"}, false, "0132025"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(next_name(parsed(c.text), c.names, kMorning, CounterRule{3, c.daily}), c.expected)
        << c.text;
  }
}

// The text must fit the format from end to end: a missing time, a "T" between the halves, a letter
// among the digits or a trailing space is refused, and so are month 13, day 0 and hour 24.
TEST(NameTemplate, ReadsTheLocalTime) {
  Result<LocalTime> time = parse_local_time("2025-03-07 09:15:02");
  ASSERT_TRUE(time);
  EXPECT_EQ(expand_name(parsed("{YYYY}{MM}{DD}{hh}{mm}{ss}"), *time, 1, 1), "20250307091502");
  for (const char* bad :
       {"2025-03-07", "2025-13-07 09:15:02", "2025-03-00 09:15:02", "2025-03-07 24:00:00",
        "2025-03-07T09:15:02", "2025-0a-07 09:15:02", "2025-03-07 09:15:02 "}) {
    EXPECT_FALSE(parse_local_time(bad)) << bad;
  }
}

class NextFileNameCommand : public ::testing::Test {
 protected:
  // Sends one next_file_name call and returns its single reply, or an empty Reply if none came.
  Reply ask(const std::string& args) {
    CommandDispatcher dispatcher(CommandServices{});
    auto replies = std::make_shared<Replies>();
    Invocation invocation = make_invocation("next_file_name", args, replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_EQ(replies->received.size(), 1u);
    return replies->received.empty() ? Reply{} : replies->received[0];
  }

  // Width and daily are inserted as raw JSON, so a test can pass a quoted number or an integer in
  // place of a boolean.
  std::string args(const std::string& folder, const std::string& name_template,
                   const std::string& width = "3", const std::string& daily = "false") {
    return R"({"folderPath":)" + json_string(folder) + R"(,"template":)" +
           json_string(name_template) + R"(,"localTime":"2025-03-07 09:15:02","counterWidth":)" +
           width + R"(,"restartDaily":)" + daily + "}";
  }

  TempFolder folder_;
};

// "scan-2" counts although it is narrower than the width, and a PDF counts next to a PNG. The
// highest number is 41, so the answer is 042, sent as a JSON string with its quotes.
TEST_F(NextFileNameCommand, CountsTheFilesInTheFolder) {
  write_bytes(folder_.path() / "scan-041.pdf", "x");
  write_bytes(folder_.path() / "scan-2.png", "x");
  const Reply reply = ask(args(folder_.str(), "scan-{n}"));
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.body, "\"scan-042\"");
}

// A folder that does not exist is treated like an empty one, so the counter starts at 1, padded
// here to two digits.
TEST_F(NextFileNameCommand, AMissingFolderStillGetsTheFirstName) {
  const Reply reply = ask(args((folder_.path() / "gone").string(), "scan-{n}", "2", "true"));
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.body, "\"scan-01\"");
}

// Widths 0 and 10 are the first values outside the allowed range. The last case lacks both
// counterWidth and restartDaily, and the error names counterWidth.
TEST_F(NextFileNameCommand, RejectsBadArguments) {
  struct Case {
    std::string args;
    const char* error;
  };
  const std::string folder = folder_.str();
  const Case cases[] = {
      {args(folder, "a/{n}"), "The name must not contain / or \\"},
      {args(folder, "{n}", "0"), "The counter width must be 1 to 9"},
      {args(folder, "{n}", "10"), "The counter width must be 1 to 9"},
      {args(folder, "{n}", "\"3\""),
       "invalid args `counterWidth` for command `next_file_name`: invalid type: string, expected "
       "an integer"},
      {args(folder, "{n}", "3", "1"),
       "invalid args `restartDaily` for command `next_file_name`: invalid type: integer `1`, "
       "expected a boolean"},
      {R"({"folderPath":"/tmp","template":"{n}","localTime":"now","counterWidth":3,)"
       R"("restartDaily":false})",
       "The time must read YYYY-MM-DD hh:mm:ss"},
      {R"({"folderPath":"/tmp","template":"{n}","localTime":"2025-03-07 09:15:02"})",
       "invalid args `counterWidth` for command `next_file_name`: command next_file_name missing "
       "required key counterWidth"},
  };
  for (const Case& c : cases) {
    const Reply reply = ask(c.args);
    EXPECT_FALSE(reply.ok) << c.args;
    EXPECT_EQ(reply.body, c.error) << c.args;
  }
}

}  // namespace
}  // namespace kelvarn
