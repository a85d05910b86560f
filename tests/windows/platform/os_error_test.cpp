#include "platform/os_error.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarn {
namespace {

struct OsErrorCase {
  int code;
  const char* suffix;
};

class OsErrorText : public testing::TestWithParam<OsErrorCase> {};

// The wording is the system's (and differs between Windows versions and Wine); the form is ours.
TEST_P(OsErrorText, IsTheSystemMessageThenTheDecimalCode) {
  const std::string text = os_error_text(GetParam().code);
  const std::string suffix = GetParam().suffix;
  // Strictly longer: with a shorter text the subtraction below would wrap around and substr would
  // throw.
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  const std::string message = text.substr(0, text.size() - suffix.size());
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
  EXPECT_NE(message.back(), ' ') << message;
}

INSTANTIATE_TEST_SUITE_P(Codes, OsErrorText,
                         testing::Values(OsErrorCase{2, " (os error 2)"},
                                         OsErrorCase{3, " (os error 3)"},
                                         OsErrorCase{5, " (os error 5)"},
                                         OsErrorCase{183, " (os error 183)"},
                                         OsErrorCase{0x3FFFFFFF, " (os error 1073741823)"}),
                         [](const testing::TestParamInfo<OsErrorCase>& param_info) {
                           return "code_" + std::to_string(param_info.param.code);
                         });

}  // namespace
}  // namespace kelvarn
