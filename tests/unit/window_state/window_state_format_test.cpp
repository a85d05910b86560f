#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/window_state.h"

namespace {

using kelvarn::format_window_state;
using kelvarn::lies_on_a_monitor;
using kelvarn::Monitor;
using kelvarn::parse_window_state;
using kelvarn::WindowState;

struct Accepted {
  const char* name;
  std::string text;
  WindowState expected;
};

class AcceptedForms : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedForms, GiveTheFourValues) {
  const auto state = parse_window_state(GetParam().text);
  // Stops the case here on a refusal, because the lines below dereference the optional.
  ASSERT_TRUE(state.has_value()) << GetParam().text;
  // Exact comparison works because the expected values are whole numbers or short binary fractions
  // such as -0.25 and 3.5.
  EXPECT_EQ(state->x, GetParam().expected.x);
  EXPECT_EQ(state->y, GetParam().expected.y);
  EXPECT_EQ(state->width, GetParam().expected.width);
  EXPECT_EQ(state->height, GetParam().expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedForms,
    ::testing::Values(
        Accepted{"as_written",
                 R"({"x":1640.0,"y":0.0,"width":280.0,"height":1080.0})",
                 {1640, 0, 280, 1080}},
        Accepted{"integers", R"({"x":100,"y":50,"width":300,"height":800})", {100, 50, 300, 800}},
        Accepted{"any_order", R"({"height":4,"width":3,"y":2,"x":1})", {1, 2, 3, 4}},
        Accepted{"negative_fraction_exponent",
                 R"({"x":-1.5e2,"y":-0.25,"width":2E1,"height":1e+2})",
                 {-150, -0.25, 20, 100}},
        Accepted{"extra_members_skipped",
                 R"({"x":1,"extra":{"a":[1,{"b":null}],"c":"\"}"},"y":2,"zz":true,"zz":"again",)"
                 R"("width":3,"height":4,"w":[]})",
                 {1, 2, 3, 4}},
        Accepted{"escaped_key", R"({"\u0078":1,"y":2,"width":3,"hei\u0067ht":4})", {1, 2, 3, 4}},
        Accepted{"array", "[100, 50, 300, 800]", {100, 50, 300, 800}},
        Accepted{"white_space",
                 " \t\r\n{ \"x\" : 1 ,\n\"y\":2,\t\"width\" :3 , \"height\":4 }\r\n",
                 {1, 2, 3, 4}},
        Accepted{"array_white_space", "\n[ -1 ,-2,\t3.5 , 4e0 ]  ", {-1, -2, 3.5, 4}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct Refused {
  const char* name;
  // A std::string rather than a C string, because one case contains a NUL byte that would
  // otherwise cut the text short.
  std::string text;
};

class RefusedForms : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedForms, AreUnusable) {
  EXPECT_FALSE(parse_window_state(GetParam().text).has_value()) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedForms,
    ::testing::Values(
        Refused{"empty", ""}, Refused{"blank", " \n\t"},
        Refused{"duplicate_key", R"({"x":1,"x":1,"y":2,"width":3,"height":4})"},
        Refused{"duplicate_escaped_key", R"({"x":1,"\u0078":1,"y":2,"width":3,"height":4})"},
        Refused{"missing_key", R"({"x":1,"y":2,"width":3})"},
        Refused{"string_value", R"({"x":"1","y":2,"width":3,"height":4})"},
        Refused{"null_value", R"({"x":null,"y":2,"width":3,"height":4})"},
        Refused{"bool_value", R"({"x":true,"y":2,"width":3,"height":4})"},
        Refused{"trailing_text", R"({"x":1,"y":2,"width":3,"height":4} x)"},
        Refused{"second_value", R"({"x":1,"y":2,"width":3,"height":4}{})"},
        Refused{"trailing_comma", R"({"x":1,"y":2,"width":3,"height":4,})"},
        Refused{"unterminated", R"({"x":1,"y":2,"width":3,"height":4)"},
        Refused{"three_numbers", "[1,2,3]"}, Refused{"five_numbers", "[1,2,3,4,5]"},
        Refused{"empty_array", "[]"}, Refused{"array_with_string", "[1,2,3,\"4\"]"},
        Refused{"bare_number", "5"},
        Refused{"leading_zero", R"({"x":01,"y":2,"width":3,"height":4})"},
        Refused{"bare_fraction", R"({"x":.5,"y":2,"width":3,"height":4})"},
        Refused{"dangling_point", R"({"x":1.,"y":2,"width":3,"height":4})"},
        Refused{"plus_sign", R"({"x":+1,"y":2,"width":3,"height":4})"},
        Refused{"nan_literal", R"({"x":NaN,"y":2,"width":3,"height":4})"},
        Refused{"out_of_range", R"({"x":1e400,"y":2,"width":3,"height":4})"},
        Refused{"byte_order_mark", "\xEF\xBB\xBF[1,2,3,4]"},
        Refused{"form_feed_space", "\f[1,2,3,4]"},
        Refused{"invalid_utf8", "{\"x\":1,\"y\":2,\"width\":3,\"height\":4,\"n\":\"\xFF\"}"},
        Refused{"control_in_string", "{\"x\":1,\"y\":2,\"width\":3,\"height\":4,\"n\":\"\t\"}"},
        Refused{"bad_escape", R"({"x":1,"y":2,"width":3,"height":4,"n":"\q"})"},
        Refused{"short_unicode_escape", R"({"x":1,"y":2,"width":3,"height":4,"n":"\u12"})"},
        Refused{"nul_byte", std::string("[1,2,3,4]\0", 10)},
        Refused{"single_quotes", "{'x':1,'y':2,'width':3,'height':4}"},
        Refused{"too_deep_extra", "{\"x\":1,\"y\":2,\"width\":3,\"height\":4,\"n\":" +
                                      std::string(100000, '[') + std::string(100000, ']') + "}"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct Written {
  const char* name;
  WindowState state;
  const char* text;
};

class WrittenForms : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenForms, AreCompactWithShortestNumbers) {
  EXPECT_EQ(format_window_state(GetParam().state), GetParam().text);
}

// JSON has no spelling for NaN or infinity, so these feed the cases where the writer must fall
// back to null.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenForms,
    ::testing::Values(Written{"whole",
                              {1640, 0, 280, 1080},
                              R"({"x":1640.0,"y":0.0,"width":280.0,"height":1080.0})"},
                      Written{"fractions",
                              {0.1, -33.5, 1.0 / 3.0, 33.6046511627907},
                              R"({"x":0.1,"y":-33.5,"width":0.3333333333333333,)"
                              R"("height":33.6046511627907})"},
                      // Whole numbers whose shortest form would have an exponent.
                      Written{"whole_with_trailing_zeros",
                              {100000, -1e6, 2e7, 1200000},
                              R"({"x":100000.0,"y":-1000000.0,"width":20000000.0,)"
                              R"("height":1200000.0})"},
                      Written{"whole_and_large",
                              {1e15, 2.5e15, 9007199254740993.0, 1e21},
                              R"({"x":1000000000000000.0,"y":2500000000000000.0,)"
                              R"("width":9007199254740992.0,"height":1000000000000000000000.0})"},
                      Written{"small_fractions",
                              {1e-7, -0.000015, 1234.5e-3, 0.5},
                              R"({"x":1e-07,"y":-1.5e-05,"width":1.2345,"height":0.5})"},
                      Written{"negative_zero",
                              {-0.0, -7, 0, 1},
                              R"({"x":-0.0,"y":-7.0,"width":0.0,"height":1.0})"},
                      Written{"not_finite",
                              {kNaN, kInf, -kInf, 5},
                              R"({"x":null,"y":null,"width":null,"height":5.0})"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Equality is exact, so losing a single bit in either direction fails. The last state reaches for
// the limits: the most negative finite double and 4.9e-324, the smallest positive one.
TEST(WindowStateFormat, ReadsBackWhatItWrites) {
  for (const WindowState state :
       {WindowState{1640, 0, 280, 1080}, WindowState{-1919.5, 12.25, 0.1, 1e-7},
        WindowState{2.5e15, -3e-300, 700, 33.6046511627907},
        WindowState{1e300, -1.7976931348623157e308, 100000, 4.9e-324}}) {
    const auto read = parse_window_state(format_window_state(state));
    ASSERT_TRUE(read.has_value()) << format_window_state(state);
    EXPECT_EQ(read->x, state.x);
    EXPECT_EQ(read->y, state.y);
    EXPECT_EQ(read->width, state.width);
    EXPECT_EQ(read->height, state.height);
  }
}

// NaN is written as null, and the parser refuses null instead of reading it as 0, so a broken
// coordinate never turns into a plausible placement.
TEST(WindowStateFormat, AFileWithNullIsUnusable) {
  EXPECT_FALSE(parse_window_state(format_window_state({kNaN, 0, 280, 900})).has_value());
}

struct Placement {
  const char* name;
  WindowState state;
  bool on_screen;
};

class MonitorOverlap : public ::testing::TestWithParam<Placement> {};

// Two monitors side by side: a 1920x1080 one at scale 1 and a 3840x2160 one at scale 2 to its
// right (1920..3840 logical).
TEST_P(MonitorOverlap, FindsRectanglesOnSomeMonitor) {
  // Monitors are given in physical pixels and the state in logical ones. Dividing the right one by
  // its scale of 2 gives an origin of 1920 and a size of 1920x1080, so it begins exactly where the
  // left one ends.
  const std::vector<Monitor> monitors = {{"left", {0, 0}, {1920, 1080}, 1.0},
                                         {"right", {3840, 0}, {3840, 2160}, 2.0}};
  EXPECT_EQ(lies_on_a_monitor(GetParam().state, monitors), GetParam().on_screen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorOverlap,
    ::testing::Values(Placement{"inside_left", {100, 100, 280, 900}, true},
                      Placement{"inside_right", {3500, 0, 280, 1080}, true},
                      Placement{"straddling", {1800, 0, 280, 1080}, true},
                      Placement{"edge_sliver", {-279, 0, 280, 900}, true},
                      Placement{"left_of_everything", {-300, 0, 280, 900}, false},
                      Placement{"touching_only", {-280, 0, 280, 900}, false},
                      Placement{"past_the_right", {3840, 0, 280, 900}, false},
                      Placement{"below_the_left", {100, 1080, 280, 900}, false},
                      Placement{"low_on_the_right", {2000, 1000, 280, 900}, true},
                      Placement{"zero_size_inside", {500, 500, 0, 0}, true},
                      Placement{"zero_size_outside", {-5, -5, 0, 0}, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// An empty list means nowhere to show the window, which differs from a list that could not be
// fetched.
TEST(WindowStateFormat, NothingLiesOnNoMonitors) {
  EXPECT_FALSE(lies_on_a_monitor({0, 0, 280, 900}, {}));
}

}  // namespace
