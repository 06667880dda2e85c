/*
 * Queries and moves a live window. Every function first turns the handle into its GTK window and
 * returns an error once the window is gone. The rectangle and work-area queries also need the
 * window's GdkWindow, so they fail until the window has been shown once. The state switches come
 * from GTK getters, from the state last reported by window-state events, or from the settings the
 * window was made with.
 */
#include "gtk/window_geometry.hpp"

#include "gtk/app_impl.hpp"

namespace shell::detail {

Result<GtkWindow*> live_gtk_window(const WindowHandle& handle) {
  const auto window = handle.impl();
  if (!window || !window->widget) return make_error("the window no longer exists");
  return window->widget;
}

namespace {

// The GdkWindow exists only once the widget is realized, so a window created hidden and never
// shown gives an error here.
Result<GdkWindow*> realized(const WindowHandle& handle) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(*w));
  if (!gdk) return make_error("the window has not been shown yet");
  return gdk;
}

// Shared by the switches that GTK reports directly; `get` is a GtkWindow getter returning
// gboolean.
Result<bool> flag(const WindowHandle& handle, gboolean (*get)(GtkWindow*)) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  return get(*w) != FALSE;
}

}  // namespace

Result<Rect> window_outer_rect(const WindowHandle& handle) {
  auto gdk = realized(handle);
  if (!gdk) return gdk.error();
  GdkRectangle frame{};
  // The frame extents include the window manager's decorations, which the client-area origin below
  // does not.
  gdk_window_get_frame_extents(*gdk, &frame);
  return Rect{frame.x, frame.y, frame.width, frame.height};
}

Result<Rect> window_inner_rect(const WindowHandle& handle) {
  auto gdk = realized(handle);
  if (!gdk) return gdk.error();
  Rect r;
  gdk_window_get_origin(*gdk, &r.x, &r.y);
  // The handle was checked live by `realized` just above, so the result is dereferenced without a
  // second check.
  gtk_window_get_size(*live_gtk_window(handle), &r.width, &r.height);
  return r;
}

Result<Rect> window_work_area(const WindowHandle& handle) {
  auto gdk = realized(handle);
  if (!gdk) return gdk.error();
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(*gdk), *gdk);
  // A window that lies off every monitor has no work area to report.
  if (!monitor) return make_error("the window is on no monitor");
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return Rect{area.x, area.y, area.width, area.height};
}

Result<int> window_scale_factor(const WindowHandle& handle) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  return gtk_widget_get_scale_factor(GTK_WIDGET(*w));
}

Result<void> move_window_frame(const WindowHandle& handle, Point to) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  // With the default north-west gravity the position is that of the frame's top-left corner.
  gtk_window_move(*w, to.x, to.y);
  return {};
}

Result<bool> window_is_focused(const WindowHandle& handle) {
  return flag(handle, gtk_window_is_active);
}

Result<bool> window_is_minimized(const WindowHandle& handle) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  // The state comes from the last window-state event, so a minimize that is still pending is not
  // seen yet.
  return (handle.impl()->state & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<bool> window_is_decorated(const WindowHandle& handle) {
  return flag(handle, gtk_window_get_decorated);
}

Result<bool> window_is_resizable(const WindowHandle& handle) {
  return flag(handle, gtk_window_get_resizable);
}

Result<bool> window_is_closable(const WindowHandle& handle) {
  return flag(handle, gtk_window_get_deletable);
}

Result<bool> window_is_minimizable(const WindowHandle& handle) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  // GTK has no minimize-box switch of its own: the setting is what the window was made with.
  return handle.impl()->settings.minimizable;
}

Result<Theme> window_theme(const WindowHandle& handle) {
  auto w = live_gtk_window(handle);
  if (!w) return w.error();
  gboolean dark = FALSE;
  // This reads the application's dark-variant preference, the value that window creation may set
  // from the settings, not the desktop's own theme.
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(*w)), "gtk-application-prefer-dark-theme", &dark,
               nullptr);
  return dark ? Theme::Dark : Theme::Light;
}

}  // namespace shell::detail
