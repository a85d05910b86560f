#include "shell/resize_edge.h"

namespace kelvarn {

ResizeEdge resize_edge_at(double x, double y, double width, double height, double band) {
  if (!(x >= 0 && y >= 0 && x < width && y < height)) return ResizeEdge::None;
  const bool sides = width >= 2 * band;
  const bool left = sides && x < band;
  const bool right = sides && x >= width - band;
  const bool bottom = height >= 2 * band && y >= height - band;
  if (bottom && left) return ResizeEdge::BottomLeft;
  if (bottom && right) return ResizeEdge::BottomRight;
  if (left) return ResizeEdge::Left;
  if (right) return ResizeEdge::Right;
  if (bottom) return ResizeEdge::Bottom;
  return ResizeEdge::None;
}

}  // namespace kelvarn
