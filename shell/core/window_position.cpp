/*
 * Maps a page's position code to one of nine positions, and places a window in a work area by
 * aligning each axis to its start, middle or end independently.
 */
#include "core/window_position.hpp"

#include <algorithm>

namespace shell {

std::optional<WindowPosition> window_position_from_code(long long code) {
  // Codes outside 0..8 give no position; the enum's values run without gaps from TopLeft to
  // Center.
  if (code < 0 || code > static_cast<long long>(WindowPosition::Center)) return std::nullopt;
  return static_cast<WindowPosition>(code);
}

namespace {

enum class Align { Start, Middle, End };

int align(Align how, int start, int room, int size) {
  // Clamped at zero, so a window larger than the room starts at `start`: room 100 and size 140
  // give 0, not -40.
  const int free = std::max(room - size, 0);
  switch (how) {
    case Align::Start:
      return start;
    case Align::Middle:
      return start + free / 2;
    case Align::End:
      return start + free;
  }
  return start;
}

}  // namespace

Point place_window(WindowPosition position, const Rect& area, int width, int height) {
  struct Placement {
    Align horizontal, vertical;
  };
  static constexpr Placement kPlacements[] = {
      {Align::Start, Align::Start},    // TopLeft
      {Align::End, Align::Start},      // TopRight
      {Align::Start, Align::End},      // BottomLeft
      {Align::End, Align::End},        // BottomRight
      {Align::Middle, Align::Start},   // TopCenter
      {Align::Middle, Align::End},     // BottomCenter
      {Align::Start, Align::Middle},   // LeftCenter
      {Align::End, Align::Middle},     // RightCenter
      {Align::Middle, Align::Middle},  // Center
  };
  // Indexed by the enum's value, so the table's rows must follow the order of WindowPosition's
  // codes.
  const Placement p = kPlacements[static_cast<int>(position)];
  return {align(p.horizontal, area.x, area.width, width),
          align(p.vertical, area.y, area.height, height)};
}

}  // namespace shell
