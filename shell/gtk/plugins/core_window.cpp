// The core plug-in "window": a page's queries about its own window, and its title.
#include "gtk/window_geometry.hpp"
#include "gtk/plugins/command_table.hpp"
#include "gtk/plugins/core_plugins.hpp"

namespace shell::detail {

namespace {

using WindowQuery = Result<bool> (*)(const WindowHandle&);

// A command answering a yes-or-no query about the calling window.
template <WindowQuery Query>
Result<Json> ask(CommandRequest& request) {
  // Each call looks up the page's window afresh and returns the lookup's error, before the query
  // runs, if that fails.
  auto window = calling_window(request);
  if (!window) return window.error();
  return answer(Query(*window));
}

// Sizes and positions go to pages in physical pixels.
Result<Json> scaled(const WindowHandle& window, const Result<Rect>& rect, bool size) {
  // A failed rectangle is reported before the scale is read; otherwise both halves use the same
  // scale, e.g. an 800 by 600 rectangle at scale 2 gives width 1600 and height 1200.
  if (!rect) return rect.error();
  auto scale = window_scale_factor(window);
  if (!scale) return scale.error();
  if (size) return Json{{"width", rect->width * *scale}, {"height", rect->height * *scale}};
  return Json{{"x", rect->x * *scale}, {"y", rect->y * *scale}};
}

// Rectangle chooses the inner or outer frame and Size chooses whether width and height or x and y
// go back, so four commands share this one function.
template <Result<Rect> (*Rectangle)(const WindowHandle&), bool Size>
Result<Json> measure(CommandRequest& request) {
  auto window = calling_window(request);
  if (!window) return window.error();
  return scaled(*window, Rectangle(*window), Size);
}

Result<Json> title(CommandRequest& request) {
  auto window = calling_window(request);
  if (!window) return window.error();
  return answer(window_title(*window));
}

// { value: "the new title" }
Result<Json> set_title(CommandRequest& request) {
  // The payload is checked before the window is looked up, so a bad argument is reported even when
  // the window is gone.
  auto text = command_text_argument(request, "set_title", "value");
  if (!text) return text.error();
  auto window = calling_window(request);
  if (!window) return window.error();
  if (auto r = set_window_title(*window, std::move(text).value()); !r) return r.error();
  return Json(nullptr);
}

// The scale is converted to double, so the page always receives a floating-point number.
Result<Json> scale_factor(CommandRequest& request) {
  auto window = calling_window(request);
  if (!window) return window.error();
  auto scale = window_scale_factor(*window);
  if (!scale) return scale.error();
  return Json(static_cast<double>(*scale));
}

Result<Json> theme(CommandRequest& request) {
  auto window = calling_window(request);
  if (!window) return window.error();
  auto theme = window_theme(*window);
  if (!theme) return theme.error();
  // Any theme other than Dark is reported as "light".
  return Json(*theme == Theme::Dark ? "dark" : "light");
}

// Each entry maps a command name a page sends to the function that answers it; the is_* entries
// each instantiate ask with one query.
constexpr CommandEntry kCommands[] = {
    {"title", title},
    {"set_title", set_title},
    {"is_fullscreen", ask<window_is_fullscreen>},
    {"is_maximized", ask<window_is_maximized>},
    {"is_maximizable", ask<window_is_maximizable>},
    {"is_minimized", ask<window_is_minimized>},
    {"is_minimizable", ask<window_is_minimizable>},
    {"is_closable", ask<window_is_closable>},
    {"is_decorated", ask<window_is_decorated>},
    {"is_focused", ask<window_is_focused>},
    {"is_resizable", ask<window_is_resizable>},
    {"is_visible", ask<window_is_visible>},
    {"inner_size", measure<window_inner_rect, true>},
    {"outer_size", measure<window_outer_rect, true>},
    {"inner_position", measure<window_inner_rect, false>},
    {"outer_position", measure<window_outer_rect, false>},
    {"scale_factor", scale_factor},
    {"theme", theme},
};

}  // namespace

PluginPtr core_window_plugin() {
  return std::make_shared<TablePlugin>("window", kCommands);
}

}  // namespace shell::detail
