#include "shell/activation_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The name becomes part of the test's name, so it must be unique and use just letters, digits and
// underscores.
struct Case {
  const char* name;
  std::string startup_id;
  std::optional<std::uint32_t> time;
};

class ActivationTime : public ::testing::TestWithParam<Case> {};

TEST_P(ActivationTime, ReadsTheTimeAtTheEnd) {
  EXPECT_EQ(kelvarn::activation_time(GetParam().startup_id), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationTime,
    ::testing::Values(Case{"launcher", "openbox-1234-host-kelvarn-0_TIME81745", 81745u},
                      Case{"only_time", "_TIME1", 1u},
                      Case{"largest", "x_TIME4294967295", 4294967295u},
                      Case{"last_marker_counts", "a_TIME12-b_TIME34", 34u},
                      Case{"empty", "", std::nullopt},
                      Case{"no_marker", "kelvarn-1234", std::nullopt},
                      Case{"no_digits", "kelvarn_TIME", std::nullopt},
                      Case{"zero", "kelvarn_TIME0", std::nullopt},
                      Case{"too_large", "kelvarn_TIME4294967296", std::nullopt},
                      Case{"signed", "kelvarn_TIME-5", std::nullopt},
                      Case{"text_after", "kelvarn_TIME123abc", std::nullopt},
                      Case{"marker_then_text", "a_TIME12_TIMEx", std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
