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
      {"{n}-{YY}", 4, 2, "04-25"},
      {"plain name", 9, 3, "plain name"},
      {"ünïcode {DD}", 1, 3, "ünïcode 07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand_name(parsed(c.text), kMorning, c.counter, c.width), c.expected) << c.text;
  }
}

constexpr const char* kTooLong =
    "The name is too long: it must fit in 242 bytes, counting 18 for {n}";

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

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
      // One counter: every name is then matched in one pass (several made the matcher try
      // every way of sharing a run of digits among them).
      {"{n}{n}", "Use {n} only once in a name"},
      {"{n}{n}{n}{n}{n}{n}{n}", "Use {n} only once in a name"},
      {"inv-{n}-{YYYY}-{n}", "Use {n} only once in a name"},
      // Nothing a file name cannot hold, or a person cannot read back.
      {"a\tb", "The name must not contain control characters"},
      {"a\nb", "The name must not contain control characters"},
      {"a\x7f", "The name must not contain control characters"},
      {"a\xc2\x85", "The name must not contain control characters"},
      {"a\xc3", "The name is not valid UTF-8 text"},
      {"a\xed\xa0\x80", "The name is not valid UTF-8 text"},
      {"\xff{n}", "The name is not valid UTF-8 text"},
      // Every name made must leave room for the extension and a free name's number.
      {std::string(243, 'a'), kTooLong},
      {std::string(225, 'a') + "{n}", kTooLong},
      {std::string(221, 'a') + "{YYYY}{n}", kTooLong},
      {repeated("\xc3\xbc", 122), kTooLong},
  };
  for (const Case& c : cases) {
    Result<NameTemplate> result = parse_name_template(c.text);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error(), c.error);
  }
}

// At the bound, with every part at its longest, the name made and its longest ending still fit.
TEST(NameTemplate, AcceptsNamesUpToTheBound) {
  const LocalTime far{9999, 12, 31, 23, 59, 59};
  for (const std::string& text :
       {std::string(242, 'a'), std::string(224, 'a') + "{n}", std::string(220, 'a') + "{YYYY}{n}",
        repeated("\xc3\xbc", 121), repeated("{MM}", 121), std::string("tab\xc2\xa0space {n}")}) {
    const NameTemplate name_template = parsed(text);
    const std::string longest = expand_name(name_template, far, kMaxCounter, kMaxCounterWidth);
    EXPECT_LE(longest.size() + std::string(".jpeg (10000)").size(), 255u) << text;
  }
}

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
      // The counter is what lies between the parts of fixed length around it, up to 18 digits.
      {"{n}{YYYY}{MM}{DD}{hh}{mm}{ss}",
       {"1234567890123456"
        "20250306235959.png",
        "12345678901234567"
        "20250306235959.png"},
       false,
       "12345678901234568"
       "20250307091502"},
      {"{n}", {std::string(19, '7') + ".png", std::string(100000, '1')}, false, "001"},
      {"{hh}{n}{mm}", {"0012345.png", "0099.png"}, false, "0912415"},
      {"a{n}a", {"aa.png", "a1a1a.png", "a12a.png"}, false, "a013a"},
      {"inv-{n}", {"inv-999999999999999998.png"}, false, "inv-999999999999999999"},
  };
  for (const Case& c : cases) {
    Result<std::string> next =
        next_name(parsed(c.text), c.names, kMorning, CounterRule{3, c.daily});
    ASSERT_TRUE(next) << c.text << ": " << next.error();
    EXPECT_EQ(*next, c.expected) << c.text;
  }
}

// The highest counter has nowhere to go: saying so is better than offering its own name again.
TEST(NameTemplate, ACounterAtItsEndSaysSo) {
  const std::vector<std::string> names{"inv-004.png", "inv-999999999999999999.png"};
  Result<std::string> next = next_name(parsed("inv-{n}"), names, kMorning, CounterRule{});
  ASSERT_FALSE(next);
  EXPECT_EQ(next.error(), "The counter cannot go past 999999999999999999");
  // Nineteen digits are no counter of this template, so they hold nothing up.
  const std::vector<std::string> longer{"inv-004.png", "inv-0999999999999999999.png"};
  next = next_name(parsed("inv-{n}"), longer, kMorning, CounterRule{});
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, "inv-005");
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

TEST_F(NextFileNameCommand, ACounterThatCannotGrowIsAnError) {
  write_bytes(folder_.path() / "scan-999999999999999999.pdf", "x");
  const Reply reply = ask(args(folder_.str(), "scan-{n}"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "The counter cannot go past 999999999999999999");
}

TEST_F(NextFileNameCommand, RejectsBadArguments) {
  struct Case {
    std::string args;
    const char* error;
  };
  const std::string folder = folder_.str();
  const Case cases[] = {
      {args(folder, "a/{n}"), "The name must not contain / or \\"},
      {args(folder, "{n}-{n}"), "Use {n} only once in a name"},
      {args(folder, "a\x01{n}"), "The name must not contain control characters"},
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
