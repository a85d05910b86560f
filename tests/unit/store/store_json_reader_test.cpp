#include "shell/plugins/store/store_json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::store::kMaxJsonDepth;
using kelvarn::store::parse_json_text;
using kelvarn::store::read_store_file;
using Json = nlohmann::json;

// Depth 3 gives "[[[]]]". The text is valid JSON at any depth above zero, so only the depth limit
// can refuse it.
std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(StoreJsonReader, AcceptsNestingUpToTheLimit) {
  const auto parsed = parse_json_text(nested_arrays(kMaxJsonDepth));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->is_array());
}

TEST(StoreJsonReader, RefusesDeeperNestingWithoutCrashing) {
  EXPECT_FALSE(parse_json_text(nested_arrays(kMaxJsonDepth + 1)).has_value());
  // About a million open brackets: a parser that recursed without a limit could run out of stack
  // here.
  EXPECT_FALSE(parse_json_text(std::string(1 << 20, '[')).has_value());
  // Objects count as levels too: one object around kMaxJsonDepth arrays is one level too many.
  EXPECT_FALSE(parse_json_text("{\"a\":" + nested_arrays(kMaxJsonDepth) + "}").has_value());
}

// The string holds 2000 brackets, an escaped quote and one more bracket, 2002 characters in all.
// Taking the escaped quote for the end of the string would make the scan lose its place.
TEST(StoreJsonReader, DoesNotCountBracketsInsideStrings) {
  const std::string text = "[\"" + std::string(2000, '[') + "\\\"[\"]";
  const auto parsed = parse_json_text(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)[0].get<std::string>().size(), 2002u);
}

TEST(StoreJsonReader, RefusesTextThatIsNotOneJsonValue) {
  // The empty text is refused here, although an empty file is accepted by read_store_file below.
  // The last text is a string with a byte that is not UTF-8.
  for (const char* text : {"", "{", "{} {}", "nul", "{\"a\":1,}", "[1 2]", "\"\xFF\""}) {
    EXPECT_FALSE(parse_json_text(text).has_value()) << text;
  }
}

class StoreFileTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(const std::string& bytes) {
    const fs::path file = folder_ / "kelvarn.json";
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  fs::path folder_ = kelvarn::testing::make_temp_folder("store-reader");
};

struct FileCase {
  const char* name;
  std::string bytes;
  const char* object;  // what the store holds afterwards, as compact JSON
  // True when the original bytes should be kept before a save replaces them.
  bool keep_aside;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from StoreFileTest.
class StoreFileCases : public StoreFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StoreFileCases, ReadsWhatCanBeReadAndFlagsTheRest) {
  const auto content = read_store_file(write(GetParam().bytes));
  EXPECT_EQ(content.object.dump(), GetParam().object);
  EXPECT_EQ(content.keep_aside, GetParam().keep_aside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFileCases,
    ::testing::Values(FileCase{"object", R"({"appData":{"fontSize":12},"extra":[1]})",
                               R"({"appData":{"fontSize":12},"extra":[1]})", false},
                      FileCase{"empty_file", "", "{}", false},
                      FileCase{"whitespace_only", " \n", "{}", true},
                      FileCase{"top_level_array", "[1,2]", "{}", true},
                      FileCase{"top_level_string", "\"appData\"", "{}", true},
                      FileCase{"truncated", R"({"appData":{"tasks":[)", "{}", true},
                      FileCase{"trailing_text", "{} x", "{}", true},
                      FileCase{"too_deep", "{\"a\":" + nested_arrays(kMaxJsonDepth + 5) + "}", "{}",
                               true},
                      FileCase{"invalid_utf8_in_a_string", "{\"a\":\"x\xFFy\",\"b\":2}",
                               "{\"a\":\"x\xEF\xBF\xBDy\",\"b\":2}", true},
                      FileCase{"nul_byte", std::string("{\"a\":1}\0", 8), "{}", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StoreFileTest, AMissingFileIsAnEmptyStoreWithNothingToKeep) {
  const auto content = read_store_file(folder_ / "absent.json");
  EXPECT_EQ(content.object, Json::object());
  EXPECT_FALSE(content.keep_aside);
}

// Something is at the path but cannot be read as a file, which is not the same as a missing file:
// the store starts empty, yet the flag is set.
TEST_F(StoreFileTest, AFolderInThePlaceOfTheFileIsFlagged) {
  fs::create_directory(folder_ / "kelvarn.json");
  const auto content = read_store_file(folder_ / "kelvarn.json");
  EXPECT_EQ(content.object, Json::object());
  EXPECT_TRUE(content.keep_aside);
}

}  // namespace
