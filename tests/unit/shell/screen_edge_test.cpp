#include "shell/screen_edge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using kelvarn::Monitor;
using kelvarn::StrutPartial;

Monitor monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  return Monitor{"m", {x, y}, {width, height}, 1.0};
}

StrutPartial right_strut(std::int64_t width, std::int64_t start_y, std::int64_t end_y) {
  return StrutPartial{0, width, 0, 0, 0, 0, start_y, end_y, 0, 0, 0, 0};
}

StrutPartial left_strut(std::int64_t width, std::int64_t start_y, std::int64_t end_y) {
  return StrutPartial{width, 0, 0, 0, start_y, end_y, 0, 0, 0, 0, 0, 0};
}

struct StrutCase {
  std::string name;
  kelvarn::PhysicalPosition position;
  kelvarn::PhysicalSize size;
  std::vector<Monitor> monitors;
  std::optional<StrutPartial> expected;
};

const Monitor kFullHd = monitor(0, 0, 1920, 1080);

class EdgeStrut : public ::testing::TestWithParam<StrutCase> {};

TEST_P(EdgeStrut, ReservesThePanelsStrip) {
  const StrutCase& c = GetParam();
  EXPECT_EQ(kelvarn::edge_strut(c.position, c.size, c.monitors), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeStrut,
    ::testing::Values(
        StrutCase{
            "RightEdgeFullHeight", {1640, 0}, {280, 1080}, {kFullHd}, right_strut(280, 0, 1079)},
        StrutCase{"RightEdgeWider", {1520, 0}, {400, 1080}, {kFullHd}, right_strut(400, 0, 1079)},
        StrutCase{
            "RightEdgePartHeight", {1640, 100}, {280, 500}, {kFullHd}, right_strut(280, 100, 599)},
        // A panel standing off the edge keeps the strip up to the edge free as well.
        StrutCase{"NearTheRightEdge", {1600, 0}, {280, 1080}, {kFullHd}, right_strut(320, 0, 1079)},
        StrutCase{"LeftEdge", {0, 0}, {280, 1080}, {kFullHd}, left_strut(280, 0, 1079)},
        StrutCase{"HangingOverTheBottom",
                  {1640, 900},
                  {280, 400},
                  {kFullHd},
                  right_strut(280, 900, 1079)},
        // The right monitor's right edge is the screen's.
        StrutCase{"RightOfTwoMonitors",
                  {3560, 0},
                  {280, 1080},
                  {kFullHd, monitor(1920, 0, 1920, 1080)},
                  right_strut(280, 0, 1079)},
        StrutCase{"LeftOfTwoMonitors",
                  {0, 0},
                  {280, 1080},
                  {kFullHd, monitor(1920, 0, 1920, 1080)},
                  left_strut(280, 0, 1079)},
        // The right monitor's left edge lies against the left monitor.
        StrutCase{"LeftEdgeOfTheRightMonitor",
                  {1920, 0},
                  {280, 1080},
                  {kFullHd, monitor(1920, 0, 1920, 1080)},
                  std::nullopt},
        // A lower left monitor beside other rows: the strut counts from the screen's left edge.
        StrutCase{"LeftEdgeAboveALowerMonitor",
                  {1920, 0},
                  {280, 1080},
                  {monitor(0, 1080, 1920, 1080), monitor(1920, 0, 1920, 1080)},
                  left_strut(2200, 0, 1079)},
        // Between two monitors: a strut would take the whole right monitor's rows.
        StrutCase{"InnerEdge",
                  {1640, 0},
                  {280, 1080},
                  {kFullHd, monitor(1920, 0, 1920, 1080)},
                  std::nullopt},
        // A monitor beyond the edge but not beside the panel's rows does not matter.
        StrutCase{"MonitorBeyondButLower",
                  {1640, 0},
                  {280, 1080},
                  {kFullHd, monitor(1920, 1080, 1920, 1080)},
                  right_strut(280 + 1920, 0, 1079)},
        StrutCase{"ScaledMonitor",
                  {3280, 0},
                  {560, 2160},
                  {monitor(0, 0, 3840, 2160)},
                  right_strut(560, 0, 2159)},
        StrutCase{"OnNoMonitor", {5000, 0}, {280, 1080}, {kFullHd}, std::nullopt},
        StrutCase{"NoMonitors", {0, 0}, {280, 1080}, {}, std::nullopt},
        StrutCase{"EmptyWindow", {1640, 0}, {0, 1080}, {kFullHd}, std::nullopt}),
    [](const ::testing::TestParamInfo<StrutCase>& param_info) { return param_info.param.name; });

}  // namespace
