// The positioner plug-in: moves the calling page's window to one of nine places on the work
// area of its monitor.
#include "gtk/window_geometry.hpp"
#include "gtk/plugins/command_table.hpp"
#include "shell/plugin.hpp"

namespace shell {

namespace {

// { position: 0..8 } (see WindowPosition)
Result<Json> move_window(CommandRequest& request) {
  const Json* payload = std::get_if<Json>(&request.payload);
  std::optional<WindowPosition> position;
  if (payload && payload->is_object())
    if (const auto found = payload->find("position");
        found != payload->end() && found->is_number_integer())
      position = window_position_from_code(found->get<long long>());
  if (!position) return make_error("command move_window expected a position from 0 to 8");

  auto window = detail::calling_window(request);
  if (!window) return window.error();
  auto area = detail::window_work_area(*window);
  if (!area) return area.error();
  auto frame = detail::window_outer_rect(*window);
  if (!frame) return frame.error();
  if (auto moved = detail::move_window_frame(
          *window, place_window(*position, *area, frame->width, frame->height));
      !moved)
    return moved.error();
  return Json(nullptr);
}

constexpr detail::CommandEntry kCommands[] = {{"move_window", move_window}};

}  // namespace

PluginPtr init_positioner_plugin() {
  return std::make_shared<detail::TablePlugin>("positioner", kCommands);
}

}  // namespace shell
