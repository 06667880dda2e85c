#include "gtk/x11.hpp"

#include <gdk/gdkx.h>

namespace shell::detail {

void present_window_now(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    gtk_window_present_with_time(window, gdk_x11_get_server_time(gdk_window));
  } else {
    gtk_window_present(window);
  }
}

guint32 user_action_time(GtkWidget* widget) {
  if (const guint32 time = gtk_get_current_event_time()) return time;
  GdkDisplay* display = gtk_widget_get_display(widget);
  // The toolkit records a close request's time as the latest user time when it translates it.
  if (display && GDK_IS_X11_DISPLAY(display)) return gdk_x11_display_get_user_time(display);
  return 0;
}

}  // namespace shell::detail
