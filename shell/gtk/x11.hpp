// X11-specific window calls.
#pragma once

#include <gtk/gtk.h>

namespace shell::detail {

// Shows the window and asks the window manager to give it the focus now, with the X server's
// current time so that focus-stealing prevention does not refuse a request the user made.
void present_window_now(GtkWindow* window);

}  // namespace shell::detail
