// Argument reading as the page sees it: through the dispatcher, with the exact rejection texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/dispatcher.h"
#include "test_support.h"

namespace kelvarn {
namespace {

using testing::make_invocation;
using testing::Replies;

// One call that must be refused: the command, its argument text as the page would send it, and the
// full rejection text. The arguments may contain @FOLDER@, which the test replaces with a real
// folder.
struct Case {
  const char* command;
  const char* args;
  const char* rejection;
};

// Carries no state of its own; each case builds its own folder, replies and dispatcher, so the
// cases can run in any order.
class ArgumentReadingTest : public ::testing::TestWithParam<Case> {};

// Runs one case from start to end: fills in the folder, dispatches, compares the reply and then
// looks for files left behind. The three suites below feed it.
TEST_P(ArgumentReadingTest, RejectsWithTheExactText) {
  const Case& c = GetParam();
  testing::TempFolder folder;
  // Any save that got past the arguments would land in the temporary folder.
  std::string args = c.args;
  const std::string marker = "@FOLDER@";
  // Replaces the first marker, which is enough because no case uses two. Cases without one go
  // through unchanged.
  if (const auto at = args.find(marker); at != std::string::npos) {
    args.replace(at, marker.size(), folder.str());
  }
  // Shared between the test and the invocation, so the reply can be read here after the dispatch.
  auto replies = std::make_shared<Replies>();
  // No services are supplied. The rejections have to come from reading the arguments, before a
  // command would need one.
  CommandDispatcher dispatcher(CommandServices{});
  Invocation invocation = make_invocation(c.command, args, replies);

  // True even though the command is refused: the return value does not tell success from
  // rejection, which arrives through the replies.
  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->rejected_with(c.rejection))
      << (replies->received.empty() ? "no reply" : replies->received[0].body);
  // A rejection with the right text is not enough; a save that wrote its file first and complained
  // afterwards would be caught here.
  EXPECT_TRUE(folder.entries().empty());
}

// Key names must match exactly: `Path`, `paths`, `folder_path` and `base64data` all count as
// missing. When several keys are absent, the first in the command's reading order is named, so an
// empty object sent to save_image_to_folder reports folderPath and says nothing of the other two.
INSTANTIATE_TEST_SUITE_P(
    MissingKeys, ArgumentReadingTest,
    ::testing::Values(
        Case{"path_exists", R"({})",
             "invalid args `path` for command `path_exists`: command path_exists missing "
             "required key path"},
        Case{"create_folder_path", R"({"Path":"/tmp"})",
             "invalid args `path` for command `create_folder_path`: command create_folder_path "
             "missing required key path"},
        Case{"open_in_explorer", R"({"paths":"/tmp"})",
             "invalid args `path` for command `open_in_explorer`: command open_in_explorer "
             "missing required key path"},
        Case{"save_image_to_folder", R"({})",
             "invalid args `folderPath` for command `save_image_to_folder`: command "
             "save_image_to_folder missing required key folderPath"},
        Case{"save_text_to_folder", R"({"folder_path":"@FOLDER@","filename":"a","content":"x"})",
             "invalid args `folderPath` for command `save_text_to_folder`: command "
             "save_text_to_folder missing required key folderPath"},
        Case{"save_text_to_folder", R"({"folderPath":"@FOLDER@","content":"x"})",
             "invalid args `filename` for command `save_text_to_folder`: command "
             "save_text_to_folder missing required key filename"},
        Case{"save_text_to_folder", R"({"folderPath":"@FOLDER@","filename":"a"})",
             "invalid args `content` for command `save_text_to_folder`: command "
             "save_text_to_folder missing required key content"},
        Case{"save_image_to_folder", R"({"folderPath":"@FOLDER@","filename":"a","base64data":""})",
             "invalid args `base64Data` for command `save_image_to_folder`: command "
             "save_image_to_folder missing required key base64Data"}));

// A key that is present with null is a wrong type, not a missing key. Numbers are printed from
// their parsed value, so 1e2 appears as `100.0`; 18446744073709551615, the largest unsigned 64-bit
// value, must still be reported as an integer. Arrays and objects are named by kind alone, which
// is why `[]` and `["/tmp"]` give the same text.
INSTANTIATE_TEST_SUITE_P(
    WrongTypes, ArgumentReadingTest,
    ::testing::Values(
        Case{"path_exists", R"({"path":5})",
             "invalid args `path` for command `path_exists`: invalid type: integer `5`, expected "
             "a string"},
        Case{"path_exists", R"({"path":-3})",
             "invalid args `path` for command `path_exists`: invalid type: integer `-3`, "
             "expected a string"},
        Case{"path_exists", R"({"path":18446744073709551615})",
             "invalid args `path` for command `path_exists`: invalid type: integer "
             "`18446744073709551615`, expected a string"},
        Case{"path_exists", R"({"path":1.5})",
             "invalid args `path` for command `path_exists`: invalid type: floating point `1.5`, "
             "expected a string"},
        Case{"path_exists", R"({"path":0.1})",
             "invalid args `path` for command `path_exists`: invalid type: floating point `0.1`, "
             "expected a string"},
        Case{"path_exists", R"({"path":1e2})",
             "invalid args `path` for command `path_exists`: invalid type: floating point "
             "`100.0`, expected a string"},
        Case{"path_exists", R"({"path":true})",
             "invalid args `path` for command `path_exists`: invalid type: boolean `true`, "
             "expected a string"},
        Case{"path_exists", R"({"path":false})",
             "invalid args `path` for command `path_exists`: invalid type: boolean `false`, "
             "expected a string"},
        Case{"path_exists", R"({"path":null})",
             "invalid args `path` for command `path_exists`: invalid type: null, expected a "
             "string"},
        Case{"create_folder_path", R"({"path":[]})",
             "invalid args `path` for command `create_folder_path`: invalid type: array, "
             "expected a string"},
        Case{"create_folder_path", R"({"path":["/tmp"]})",
             "invalid args `path` for command `create_folder_path`: invalid type: array, "
             "expected a string"},
        Case{"open_in_explorer", R"({"path":{}})",
             "invalid args `path` for command `open_in_explorer`: invalid type: object, "
             "expected a string"},
        // The order of reading: the first key's wrong type is reported though a later key is
        // missing too.
        Case{"save_text_to_folder", R"({"folderPath":"@FOLDER@","filename":7})",
             "invalid args `filename` for command `save_text_to_folder`: invalid type: integer "
             "`7`, expected a string"},
        Case{"save_image_to_folder", R"({"base64Data":"","filename":"a","folderPath":null})",
             "invalid args `folderPath` for command `save_image_to_folder`: invalid type: null, "
             "expected a string"},
        Case{"save_text_to_folder", R"({"folderPath":"@FOLDER@","filename":"a","content":{"x":1}})",
             "invalid args `content` for command `save_text_to_folder`: invalid type: object, "
             "expected a string"}));

// These texts name the command but no key, because the argument text fails as a whole. Valid JSON
// that is not an object gets a message of its own, with the kind that was found. The last case
// uses an ordinary string literal: in a raw one, \xff would stay four characters instead of
// becoming the single byte that is invalid in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    UnreadableObjects, ArgumentReadingTest,
    ::testing::Values(
        Case{"path_exists", "",
             "invalid args for command `path_exists`: the arguments are not valid JSON: Empty: "
             "no JSON found"},
        Case{"path_exists", R"({"path":"/tmp")",
             "invalid args for command `path_exists`: the arguments are not valid JSON: The JSON "
             "document has an improper structure: missing or superfluous commas, braces, missing "
             "keys, etc."},
        Case{"save_text_to_folder", R"(["@FOLDER@","a","x"])",
             "invalid args for command `save_text_to_folder`: expected a JSON object of "
             "arguments, found array"},
        Case{"path_exists", R"("/tmp")",
             "invalid args for command `path_exists`: expected a JSON object of arguments, found "
             "string"},
        // A lone surrogate anywhere, even under a key the command does not take.
        Case{"save_text_to_folder",
             R"({"folderPath":"@FOLDER@","filename":"a","content":"x","extra":"\ud800"})",
             "invalid args for command `save_text_to_folder`: the arguments are not valid JSON: "
             "Problem while parsing a string"},
        Case{"save_text_to_folder", R"({"folderPath":"@FOLDER@","filename":"\udc00","content":""})",
             "invalid args for command `save_text_to_folder`: the arguments are not valid JSON: "
             "Problem while parsing a string"},
        Case{"save_text_to_folder",
             "{\"folderPath\":\"@FOLDER@\",\"filename\":\"\xff\",\"content\":\"\"}",
             "invalid args for command `save_text_to_folder`: the arguments are not valid JSON: "
             "The input is not valid UTF-8"}));

// Nesting has to end in an ordinary rejection. A parser that called itself once per level without
// a limit could exhaust the stack and take the process down.
TEST(ArgumentReading, DeepNestingIsRefusedWithoutHarm) {
  auto replies = std::make_shared<Replies>();
  CommandDispatcher dispatcher(CommandServices{});
  // The brackets are balanced, so depth is the only thing wrong with this text. They sit under a
  // key that path_exists does not read, which shows that ignored values are held to the limit as
  // well.
  const std::string deep = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  Invocation invocation = make_invocation("path_exists", deep, replies);

  EXPECT_TRUE(dispatcher.dispatch(invocation));
  // Ends the test if the count is wrong, since the next lines read the first reply.
  ASSERT_EQ(replies->received.size(), 1u);
  EXPECT_FALSE(replies->received[0].ok);
  EXPECT_EQ(replies->received[0].body,
            "invalid args for command `path_exists`: the arguments are not valid JSON: The JSON "
            "document was too deep (too many nested objects and arrays)");
}

// `zzz` and `Content` are the unknown keys. The second differs from a real key by case alone and
// holds a number, so a lookup that ignored case would reject the call or take the wrong value.
TEST(ArgumentReading, UnknownKeysAreIgnoredAndEscapesDecoded) {
  testing::TempFolder folder;
  auto replies = std::make_shared<Replies>();
  CommandDispatcher dispatcher(CommandServices{});
  // The raw literals keep the backslashes, so the escapes reach the JSON parser undecoded.
  // json_string supplies the quotes around the folder path, which is why none are written here.
  const std::string args =
      R"({"zzz":[1,{"a":null}],"folderPath":)" + testing::json_string(folder.str()) +
      R"(,"filename":"n\u00e4me","content":"a\"b\\c\n\ud83d\ude00","Content":7})";
  Invocation invocation = make_invocation("save_text_to_folder", args, replies);

  EXPECT_TRUE(dispatcher.dispatch(invocation));
  // A successful save has no result to return and answers with JSON null.
  EXPECT_TRUE(replies->resolved_with("null"));
  EXPECT_EQ(testing::read_bytes(folder.path() / "n\xC3\xA4me.txt"), "a\"b\\c\n\xF0\x9F\x98\x80");
}

// The counterpart of the unreadable objects above: text that would be refused for path_exists must
// not matter to a command that takes no arguments.
TEST(ArgumentReading, CommandsWithoutArgumentsIgnoreTheirObject) {
  auto replies = std::make_shared<Replies>();
  CommandDispatcher dispatcher(CommandServices{});
  // No clipboard reader means no image: null, however broken the object.
  for (const char* args : {"{}", "not json", R"({"x":"\ud800"})", "[1,2]"}) {
    // Without this, the answer from the previous round could satisfy the check below.
    replies->received.clear();
    Invocation invocation = make_invocation("get_clipboard_image", args, replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_TRUE(replies->resolved_with("null")) << args;
  }
}

// One dispatcher handles all four calls, with contents of 1048576, 5, 1048575 and 0 bytes. Going
// from long to short and back would show leftovers of an earlier text, or a buffer that was not
// grown again.
TEST(ArgumentReading, TheParserIsReusedAcrossCallsOfDifferentSizes) {
  testing::TempFolder folder;
  auto replies = std::make_shared<Replies>();
  CommandDispatcher dispatcher(CommandServices{});
  const std::string big(1 << 20, 'b');
  for (const std::string& content : {big, std::string("small"), big.substr(1), std::string()}) {
    replies->received.clear();
    // The content is pasted in without escaping, which works because it consists of plain letters.
    const std::string args = R"({"folderPath":)" + testing::json_string(folder.str()) +
                             R"(,"filename":"x","content":")" + content + "\"}";
    Invocation invocation = make_invocation("save_text_to_folder", args, replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_TRUE(replies->resolved_with("null"));
    // Every round writes the same name, so each save must replace the file completely. The last
    // one has to leave it empty.
    EXPECT_EQ(testing::read_bytes(folder.path() / "x.txt"), content);
  }
}

}  // namespace
}  // namespace kelvarn
