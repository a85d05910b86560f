#pragma once

// Which edge of a frameless window a point lies on, for resizing it with the pointer: a thin
// band along the left, right and bottom sides (the top is the title bar, which moves it).

namespace kelvarn {

enum class ResizeEdge { None, Left, Right, Bottom, BottomLeft, BottomRight };

// Width of the band, in logical pixels, as on the Windows side.
inline constexpr double kResizeBand = 4.0;

// The edge under (x, y), measured from the window's top left corner, in a window of the given
// size. A window too narrow or too low for two bands has none on that axis.
ResizeEdge resize_edge_at(double x, double y, double width, double height,
                          double band = kResizeBand);

}  // namespace kelvarn
