// X11-specific window calls.
#pragma once

#include <gtk/gtk.h>

namespace shell::detail {

// Shows the window and asks the window manager to give it the focus now, with the X server's
// current time so that focus-stealing prevention does not refuse a request the user made.
void present_window_now(GtkWindow* window);

// The X server time of the player's action being handled now: the current event's time or, for a
// close request (GTK gives its event no time), the time the window manager sent with it. 0 when
// unknown.
guint32 user_action_time(GtkWidget* widget);

}  // namespace shell::detail
