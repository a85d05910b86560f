#include "shell/resize_edge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kelvarn::ResizeEdge;

struct EdgeCase {
  std::string name;
  double x;
  double y;
  ResizeEdge expected;
};

// A 280 by 900 window, the panel's default size.
class ResizeEdgeAt : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ResizeEdgeAt, FindsTheBandUnderThePoint) {
  const EdgeCase& c = GetParam();
  EXPECT_EQ(kelvarn::resize_edge_at(c.x, c.y, 280, 900), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ResizeEdgeAt,
    ::testing::Values(EdgeCase{"Middle", 140, 450, ResizeEdge::None},
                      EdgeCase{"LeftEdge", 0, 450, ResizeEdge::Left},
                      EdgeCase{"InsideLeftBand", 3.9, 450, ResizeEdge::Left},
                      EdgeCase{"JustPastLeftBand", 4, 450, ResizeEdge::None},
                      EdgeCase{"RightEdge", 279.5, 450, ResizeEdge::Right},
                      EdgeCase{"InsideRightBand", 276, 450, ResizeEdge::Right},
                      EdgeCase{"JustBeforeRightBand", 275.9, 450, ResizeEdge::None},
                      EdgeCase{"Bottom", 140, 899, ResizeEdge::Bottom},
                      EdgeCase{"JustAboveBottomBand", 140, 895.9, ResizeEdge::None},
                      EdgeCase{"BottomLeftCorner", 1, 898, ResizeEdge::BottomLeft},
                      EdgeCase{"BottomRightCorner", 278, 897, ResizeEdge::BottomRight},
                      // The title bar moves the window: no band along the top.
                      EdgeCase{"Top", 140, 0, ResizeEdge::None},
                      EdgeCase{"TopLeftCorner", 0, 0, ResizeEdge::Left},
                      EdgeCase{"TopRightCorner", 279, 1, ResizeEdge::Right},
                      EdgeCase{"LeftOfTheWindow", -1, 450, ResizeEdge::None},
                      EdgeCase{"RightOfTheWindow", 280, 450, ResizeEdge::None},
                      EdgeCase{"BelowTheWindow", 140, 900, ResizeEdge::None}),
    [](const ::testing::TestParamInfo<EdgeCase>& param_info) { return param_info.param.name; });

TEST(ResizeEdgeAtTinyWindow, LeavesOutBandsThatWouldMeet) {
  EXPECT_EQ(kelvarn::resize_edge_at(3, 50, 6, 100), ResizeEdge::None);
  EXPECT_EQ(kelvarn::resize_edge_at(3, 99, 6, 100), ResizeEdge::Bottom);
  EXPECT_EQ(kelvarn::resize_edge_at(1, 5, 100, 6), ResizeEdge::Left);
}

TEST(ResizeEdgeAtBand, FollowsTheBandGiven) {
  EXPECT_EQ(kelvarn::resize_edge_at(7, 50, 280, 900, 8), ResizeEdge::Left);
  EXPECT_EQ(kelvarn::resize_edge_at(7, 50, 280, 900, 4), ResizeEdge::None);
}

}  // namespace
