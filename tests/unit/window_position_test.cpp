// Where the positioner puts a window: the nine places on a monitor's work area.
#include "core/window_position.hpp"

#include <gtest/gtest.h>

namespace {

using shell::Point;
using shell::WindowPosition;

TEST(WindowPosition, PlacesTheFrameAtEachOfTheNinePlaces) {
  // A work area that does not start at the origin (a panel on the left and on top, a second
  // monitor) and a window of 400 by 300.
  const shell::Rect area{100, 30, 1200, 800};
  struct Case {
    WindowPosition position;
    Point expected;
  };
  const Case cases[] = {
      {WindowPosition::TopLeft, {100, 30}},     {WindowPosition::TopRight, {900, 30}},
      {WindowPosition::BottomLeft, {100, 530}}, {WindowPosition::BottomRight, {900, 530}},
      {WindowPosition::TopCenter, {500, 30}},   {WindowPosition::BottomCenter, {500, 530}},
      {WindowPosition::LeftCenter, {100, 280}}, {WindowPosition::RightCenter, {900, 280}},
      {WindowPosition::Center, {500, 280}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    EXPECT_EQ(shell::place_window(c.position, area, 400, 300), c.expected);
  }
}

TEST(WindowPosition, AWindowLargerThanTheAreaKeepsItsCornerInside) {
  const shell::Rect area{0, 0, 800, 600};
  EXPECT_EQ(shell::place_window(WindowPosition::BottomRight, area, 1000, 700), (Point{0, 0}));
  EXPECT_EQ(shell::place_window(WindowPosition::Center, area, 1000, 300), (Point{0, 150}));
}

TEST(WindowPosition, CodesOutsideTheNineAreRefused) {
  EXPECT_EQ(shell::window_position_from_code(0), WindowPosition::TopLeft);
  EXPECT_EQ(shell::window_position_from_code(8), WindowPosition::Center);
  EXPECT_FALSE(shell::window_position_from_code(9));
  EXPECT_FALSE(shell::window_position_from_code(-1));
}

}  // namespace
