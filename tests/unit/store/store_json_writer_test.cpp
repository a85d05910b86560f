#include "shell/plugins/store/store_json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kelvarn::store::JsonLayout;
using kelvarn::store::write_json;
using kelvarn::store::write_json_in_pieces;
using kelvarn::store::write_json_into;
using Json = nlohmann::json;

std::string pretty(const Json& value) {
  return write_json(value, JsonLayout::Pretty);
}

// Keys come out sorted, not in the order of the input. Empty arrays stay on one line, while filled
// ones put each element on its own line, two spaces deeper.
TEST(StoreJsonWriter, WritesTheDefaultAppDataInTheStoreFileForm) {
  const Json defaults = Json::parse(R"({"appData": {"tasks": [], "holsters": [],
      "scratchpad": "", "activeHolsterId": null, "sectionHeights": [25, 50, 25],
      "fontSize": 13}})");

  EXPECT_EQ(pretty(defaults),
            "{\n"
            "  \"appData\": {\n"
            "    \"activeHolsterId\": null,\n"
            "    \"fontSize\": 13,\n"
            "    \"holsters\": [],\n"
            "    \"scratchpad\": \"\",\n"
            "    \"sectionHeights\": [\n"
            "      25,\n"
            "      50,\n"
            "      25\n"
            "    ],\n"
            "    \"tasks\": []\n"
            "  }\n"
            "}");
}

// Covers what the default state lacks: records in arrays, an array inside an array, and unknown
// members, which are written like the others. The doubles 15.0 and 41.0 lose their fraction. Upper
// case sorts before lower case, so "B" precedes "a".
TEST(StoreJsonWriter, WritesAFullAppDataWithNestedRecordsSortedByKey) {
  Json data = Json::object();
  // In the raw string, "\\" is a JSON escape for one backslash. The writer escapes it again, and
  // the ordinary literal below doubles each of those, which gives four.
  data["appData"] = Json::parse(R"({
      "tasks": [{"text": "Ship it", "id": "a1b2c3d", "done": false}],
      "holsters": [{"path": "C:\\Users\\me\\Shots", "name": "Shots", "id": "zz00xx1"}],
      "scratchpad": "line one\nline two",
      "activeHolsterId": "zz00xx1",
      "sectionHeights": [33.6046511627907, 41.0, 25.3953488372093],
      "fontSize": 15.0,
      "zUnknown": {"b": {}, "B": [], "a": [[]]}})");

  EXPECT_EQ(pretty(data),
            "{\n"
            "  \"appData\": {\n"
            "    \"activeHolsterId\": \"zz00xx1\",\n"
            "    \"fontSize\": 15,\n"
            "    \"holsters\": [\n"
            "      {\n"
            "        \"id\": \"zz00xx1\",\n"
            "        \"name\": \"Shots\",\n"
            "        \"path\": \"C:\\\\Users\\\\me\\\\Shots\"\n"
            "      }\n"
            "    ],\n"
            "    \"scratchpad\": \"line one\\nline two\",\n"
            "    \"sectionHeights\": [\n"
            "      33.6046511627907,\n"
            "      41,\n"
            "      25.3953488372093\n"
            "    ],\n"
            "    \"tasks\": [\n"
            "      {\n"
            "        \"done\": false,\n"
            "        \"id\": \"a1b2c3d\",\n"
            "        \"text\": \"Ship it\"\n"
            "      }\n"
            "    ],\n"
            "    \"zUnknown\": {\n"
            "      \"B\": [],\n"
            "      \"a\": [\n"
            "        []\n"
            "      ],\n"
            "      \"b\": {}\n"
            "    }\n"
            "  }\n"
            "}");
}

// The first bytes are 0x31, 0x5A, 0x5F, 0x61 and 0xC3, and "a" precedes "aa" as its prefix. Bytes
// must compare as unsigned: as a signed char, 0xC3 would be negative and come first.
TEST(StoreJsonWriter, OrdersKeysByTheirBytes) {
  const Json object = {{"\xC3\xA9", 1}, {"a", 2}, {"Z", 3}, {"_", 4}, {"aa", 5}, {"1", 6}};
  EXPECT_EQ(write_json(object, JsonLayout::Compact),
            "{\"1\":6,\"Z\":3,\"_\":4,\"a\":2,\"aa\":5,\"\xC3\xA9\":1}");
}

struct NumberCase {
  const char* name;
  // Keeps the kind of number it was built from, so Json(13) and Json(25.0) test the integer and
  // the floating-point path.
  Json value;
  const char* text;
};

class StoreJsonNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StoreJsonNumbers, WritesTheShortestExactForm) {
  EXPECT_EQ(pretty(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreJsonNumbers,
    ::testing::Values(
        NumberCase{"integer", Json(13), "13"}, NumberCase{"negative", Json(-7), "-7"},
        NumberCase{"whole_double", Json(25.0), "25"}, NumberCase{"negative_zero", Json(-0.0), "0"},
        NumberCase{"fraction", Json(33.6046511627907), "33.6046511627907"},
        NumberCase{"tenth", Json(0.1), "0.1"},
        NumberCase{"third", Json(1.0 / 3.0), "0.3333333333333333"},
        NumberCase{"largest_exact", Json(9007199254740992.0), "9007199254740992"},
        NumberCase{"past_exact", Json(18014398509481984.0), "18014398509481984"},
        NumberCase{"past_exact_odd", Json(18014398509481988.0), "18014398509481988"},
        NumberCase{"huge", Json(1e300), "1e+300"}, NumberCase{"tiny", Json(5e-324), "5e-324"},
        NumberCase{"int64_min", Json(std::numeric_limits<std::int64_t>::min()),
                   "-9223372036854775808"},
        NumberCase{"uint64_max", Json(std::numeric_limits<std::uint64_t>::max()),
                   "18446744073709551615"},
        NumberCase{"nan", Json(std::nan("")), "null"},
        NumberCase{"infinity", Json(std::numeric_limits<double>::infinity()), "null"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct StringCase {
  const char* name;
  std::string value;
  std::string text;
};

class StoreJsonStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(StoreJsonStrings, EscapesOnlyWhatJsonNeeds) {
  EXPECT_EQ(pretty(Json(GetParam().value)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreJsonStrings,
    ::testing::Values(StringCase{"quote_and_backslash", "say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
                      StringCase{"short_escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
                      StringCase{"other_controls", std::string("\x00\x01\x1f\x0b", 4),
                                 R"("\u0000\u0001\u001f\u000b")"},
                      StringCase{"delete_and_slash", "\x7f/", "\"\x7f/\""},
                      StringCase{"non_ascii_raw", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                 "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
                      StringCase{"invalid_utf8_replaced",
                                 "a\xFF"
                                 "b\xC3",
                                 "\"a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD\""},
                      StringCase{"surrogate_bytes_replaced", "\xED\xA0\x80",
                                 "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Long texts are scanned many bytes at a time: every special byte must be found wherever it falls
// against those blocks, including sequences that straddle them.
TEST(StoreJsonWriter, EscapesSpecialBytesAtEveryOffsetOfALongText) {
  struct Piece {
    std::string raw;
    std::string written;
  };
  // The last three are a byte that never occurs in UTF-8, a lead byte without its continuation,
  // and DEL, which looks special but is not.
  const std::vector<Piece> pieces = {{"\"", "\\\""},
                                     {"\\", "\\\\"},
                                     {"\n", "\\n"},
                                     {std::string(1, '\x1f'), "\\u001f"},
                                     {"\xC3\xA9", "\xC3\xA9"},
                                     {"\xE2\x82\xAC", "\xE2\x82\xAC"},
                                     {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                                     {"\xFF", "\xEF\xBF\xBD"},
                                     {"\xC3", "\xEF\xBF\xBD"},
                                     {"\x7F", "\x7F"}};
  for (const Piece& piece : pieces) {
    for (std::size_t offset = 0; offset <= 40; ++offset) {
      const std::string before(offset, 'a');
      // The length runs from 37 down to 21 as the offset grows, so the distance between the two
      // copies of the piece varies as well. The second copy ends the text, which also tests a
      // cut-off sequence with nothing after it.
      const std::string after(37 - offset % 17, 'z');
      const std::string text = before + piece.raw + after + piece.raw;
      EXPECT_EQ(pretty(Json(text)), "\"" + before + piece.written + after + piece.written + "\"")
          << "offset " << offset << " piece " << piece.written;
    }
  }
}

std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Texts that grow six times when escaped, and special bytes back to back across block edges.
TEST(StoreJsonWriter, WritesTextsMadeOnlyOfSpecialBytes) {
  struct Case {
    std::string raw;
    std::string written;
    std::size_t count;
  };
  // The first case grows from 5000 bytes to 30000 between the quotes, the last from 2049 to 6147.
  // Room reckoned from the raw length alone would be too small.
  const std::vector<Case> cases = {{"\x01", "\\u0001", 5000},
                                   {"\"", "\\\"", 4099},
                                   {"\xC3\xA9", "\xC3\xA9", 3001},
                                   {"\xFF", "\xEF\xBF\xBD", 2049}};
  for (const Case& c : cases) {
    EXPECT_EQ(pretty(Json(repeated(c.raw, c.count))), "\"" + repeated(c.written, c.count) + "\"")
        << c.written;
  }
}

// The result is what the call returns, not the string passed as room. That string keeps the size
// the large text gave it, so its tail may still hold old bytes, and a second write need not make
// it grow again.
TEST(StoreJsonWriter, ReusedRoomYieldsOnlyTheNewText) {
  std::string room;
  const Json large = {{"k", std::string(100000, 'x')}};
  const Json small = {{"a", Json::array({1, "b\n"})}};
  EXPECT_EQ(write_json_into(room, large, JsonLayout::Pretty), pretty(large));
  const std::size_t room_after_large = room.size();
  EXPECT_EQ(write_json_into(room, small, JsonLayout::Pretty),
            "{\n  \"a\": [\n    1,\n    \"b\\n\"\n  ]\n}");
  EXPECT_EQ(room.size(), room_after_large);
}

// One bad byte must cost only itself. The library's own dump() throws on invalid UTF-8 by default,
// which would lose the whole save.
TEST(StoreJsonWriter, KeepsEverythingAroundAnInvalidString) {
  Json data = {{"appData", {{"scratchpad", "ok\xFE"}, {"fontSize", 12}}}, {"other", true}};
  EXPECT_EQ(write_json(data, JsonLayout::Compact),
            "{\"appData\":{\"fontSize\":12,\"scratchpad\":\"ok\xEF\xBF\xBD\"},\"other\":true}");
}

TEST(StoreJsonWriter, CompactLayoutHasNoWhiteSpace) {
  const Json value = Json::parse(R"({"b": [1, {"c": null}, []], "a": {}})");
  EXPECT_EQ(write_json(value, JsonLayout::Compact), R"({"a":{},"b":[1,{"c":null},[]]})");
}

TEST(StoreJsonWriter, WritesNoFinalLineBreak) {
  const std::string text = pretty(Json{{"k", Json::array({1})}});
  // back() on an empty string is undefined, so the test has to stop here in that case.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '}');
}

// A state with long strings and many small records, so that pieces end inside strings, numbers
// and indents alike.
Json large_app_data() {
  Json tasks = Json::array();
  for (int i = 0; i < 3000; ++i) {
    tasks.push_back({{"id", "t" + std::to_string(i)},
                     {"text", "caf\xC3\xA9 \"" + std::to_string(i)},
                     {"done", i % 2 == 0}});
  }
  std::string scratchpad;
  // Each round adds 19 bytes, so the loop stops at 50008. The literal is split after \x01 because
  // the "c" of "control" is a hex digit and would join the escape.
  while (scratchpad.size() < 50000)
    scratchpad +=
        "line\twith\x01"
        "control\xFF\n";
  return {{"appData", {{"tasks", tasks}, {"scratchpad", scratchpad}, {"fontSize", 33.25}}}};
}

TEST(StoreJsonWriter, PiecesJoinToTheWholeText) {
  const Json value = large_app_data();
  const std::string whole = pretty(value);
  // One byte tests the smallest request, 10007 puts the edges at places that do not line up with
  // blocks of 4096, and 1 MiB is more than the whole text.
  for (const std::size_t piece_size :
       {std::size_t{1}, std::size_t{4096}, std::size_t{10007}, std::size_t{1} << 20}) {
    // The filler does not occur in the expected text, so any stale byte handed out would show up
    // in the joined result.
    std::string room(3 * whole.size(), '#');  // a larger room kept from earlier writes
    std::vector<std::string> pieces;
    write_json_in_pieces(
        room, value, JsonLayout::Pretty,
        [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, piece_size);

    std::string joined;
    for (const auto& piece : pieces) {
      EXPECT_FALSE(piece.empty());
      // Requests below 4096 may still give pieces of up to 4096 bytes, so a piece size of 1 does
      // not mean one call per byte.
      EXPECT_LE(piece.size(), std::max<std::size_t>(piece_size, 4096)) << piece_size;
      joined += piece;
    }
    EXPECT_EQ(joined, whole) << piece_size;
    // Only a piece size beyond the whole text gives it in one piece.
    EXPECT_EQ(pieces.size() == 1, piece_size > whole.size()) << piece_size;
  }
}

// Text shorter than a piece must still be handed out at the end, in one call and without an empty
// piece after it.
TEST(StoreJsonWriter, PiecesOfAnEmptyObjectAreOneShortPiece) {
  std::string room;
  std::vector<std::string> pieces;
  write_json_in_pieces(
      room, Json::object(), JsonLayout::Pretty,
      [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 4096);
  EXPECT_EQ(pieces, std::vector<std::string>{"{}"});
}

}  // namespace
