// Window queries and placement beyond the shell's window operations: frame and client-area
// rectangles, the monitor's work area, the scale factor and a few state switches.
#pragma once

#include <gtk/gtk.h>

#include "core/window_position.hpp"
#include "shell/window.hpp"

namespace shell::detail {

// The live GTK window behind a handle, or an error saying it is gone.
Result<GtkWindow*> live_gtk_window(const WindowHandle& window);

// Rectangles in screen coordinates, logical pixels. The outer one includes the window
// manager's frame; the inner one is the client area.
Result<Rect> window_outer_rect(const WindowHandle& window);
Result<Rect> window_inner_rect(const WindowHandle& window);
// The work area (panels excluded) of the monitor that shows most of the window.
Result<Rect> window_work_area(const WindowHandle& window);
Result<int> window_scale_factor(const WindowHandle& window);
// Moves the window so that its frame's top-left corner is at (x, y).
Result<void> move_window_frame(const WindowHandle& window, Point to);

Result<bool> window_is_focused(const WindowHandle& window);
Result<bool> window_is_minimized(const WindowHandle& window);
Result<bool> window_is_decorated(const WindowHandle& window);
Result<bool> window_is_resizable(const WindowHandle& window);
Result<bool> window_is_closable(const WindowHandle& window);
Result<bool> window_is_minimizable(const WindowHandle& window);
Result<Theme> window_theme(const WindowHandle& window);

}  // namespace shell::detail
