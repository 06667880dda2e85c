// Where a window goes on its monitor's work area when a page asks for one of nine positions.
#pragma once

#include <optional>

namespace shell {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The codes a page sends.
enum class WindowPosition {
  TopLeft = 0,
  TopRight = 1,
  BottomLeft = 2,
  BottomRight = 3,
  TopCenter = 4,
  BottomCenter = 5,
  LeftCenter = 6,
  RightCenter = 7,
  Center = 8,
};

std::optional<WindowPosition> window_position_from_code(long long code);

// The top-left corner of a window of `width` by `height` (its frame included) placed at
// `position` inside `area`. A window larger than the area keeps its top-left corner inside it.
Point place_window(WindowPosition position, const Rect& area, int width, int height);

}  // namespace shell
