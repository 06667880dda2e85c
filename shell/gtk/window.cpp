// Configured windows: creation from WindowSettings, window events, window operations.
#include <gtk/gtk.h>

#include "gtk/app_impl.hpp"
#include "gtk/dialog.hpp"
#include "gtk/x11.hpp"

namespace shell {

namespace detail {

Window::~Window() {
  if (widget) {
    for (const gulong id : signal_ids) g_signal_handler_disconnect(widget, id);
  }
  if (theme_signal_id) g_signal_handler_disconnect(gtk_settings_get_default(), theme_signal_id);
}

namespace {

void apply_geometry(GtkWindow* w, const WindowSettings& s) {
  gtk_window_set_default_size(w, static_cast<int>(s.width), static_cast<int>(s.height));
  GdkGeometry hints{};
  int mask = 0;
  if (s.minWidth || s.minHeight) {
    hints.min_width = static_cast<int>(s.minWidth.value_or(0));
    hints.min_height = static_cast<int>(s.minHeight.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (s.maxWidth || s.maxHeight) {
    hints.max_width = static_cast<int>(s.maxWidth.value_or(G_MAXSHORT));
    hints.max_height = static_cast<int>(s.maxHeight.value_or(G_MAXSHORT));
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask) gtk_window_set_geometry_hints(w, nullptr, &hints, GdkWindowHints(mask));
  if (s.x && s.y)
    gtk_window_move(w, static_cast<int>(*s.x), static_cast<int>(*s.y));
  else if (s.center)
    gtk_window_set_position(w, GTK_WIN_POS_CENTER);
}

// GTK 3 chooses the dark variant per application; this program has one window. Set once the
// page has started loading: switching variants parses the theme again, which then overlaps the
// engine starting its processes, and the web view passes the change on to the page process
// right behind the load request, long before the page's first paint.
void apply_theme(const WindowSettings& s) {
  if (s.theme)
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *s.theme == Theme::Dark, nullptr);
}

void apply_settings(GtkWindow* w, const WindowSettings& s) {
  gtk_window_set_title(w, s.title.c_str());
  apply_geometry(w, s);
  gtk_window_set_resizable(w, s.resizable);
  gtk_window_set_decorated(w, s.decorations);
  gtk_window_set_deletable(w, s.closable);
  gtk_window_set_keep_above(w, s.alwaysOnTop);
  gtk_window_set_keep_below(w, s.alwaysOnBottom);
  gtk_window_set_skip_taskbar_hint(w, s.skipTaskbar);
  gtk_window_set_skip_pager_hint(w, s.skipTaskbar);
  gtk_window_set_accept_focus(w, TRUE);
  gtk_window_set_focus_on_map(w, s.focus);
  if (s.visibleOnAllWorkspaces) gtk_window_stick(w);
  if (s.maximized) gtk_window_maximize(w);
  if (s.fullscreen) gtk_window_fullscreen(w);
  if (s.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(w));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
      gtk_widget_set_visual(GTK_WIDGET(w), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(w), TRUE);
  }
}

Window& window_of(gpointer data) {
  return *static_cast<Window*>(data);
}

gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto& window = window_of(data);
  // A question asked about the close answers the player's request: it gets the focus.
  const DialogRequestTime asked(user_action_time(widget));
  WindowNotice notice(WindowEventKind::CloseRequested);
  notify_window_event(window.app, window, notice);
  if (!notice.close.cancelled() && window.widget) gtk_widget_destroy(GTK_WIDGET(window.widget));
  return TRUE;  // GTK's own handling would destroy the window regardless of the hooks
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& window = window_of(data);
  const auto keep = window.shared_from_this();
  window.widget = nullptr;
  window.signal_ids.clear();
  if (window.theme_signal_id) {
    g_signal_handler_disconnect(gtk_settings_get_default(), window.theme_signal_id);
    window.theme_signal_id = 0;
  }
  if (window.webview) {
    window.webview->signal_ids.clear();
    window.webview->view = nullptr;
  }
  WindowNotice notice(WindowEventKind::Destroyed);
  notify_window_event(window.app, window, notice);
  window_destroyed(window.app, window);
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto& window = window_of(data);
  if (event->width != window.width || event->height != window.height) {
    window.width = event->width;
    window.height = event->height;
    WindowNotice notice(WindowEventKind::Resized);
    notice.width = event->width;
    notice.height = event->height;
    notify_window_event(window.app, window, notice);
  }
  if (event->x != window.x || event->y != window.y) {
    window.x = event->x;
    window.y = event->y;
    WindowNotice notice(WindowEventKind::Moved);
    notice.x = event->x;
    notice.y = event->y;
    notify_window_event(window.app, window, notice);
  }
  return FALSE;
}

// A window maximized before full screen is maximized again when it leaves full screen. Window
// managers remember that for as long as they manage the window, but a window hidden in full
// screen is mapped again straight into full screen, and then some (xfwm4, openbox) bring it back
// as a plain window: the shell remembers it instead, from the last state seen out of full screen.
void return_from_fullscreen(Window& window, GdkWindowState before, GdkWindowState now) {
  // What comes and goes while the window is withdrawn (hidden) is the window manager letting go
  // of it and the toolkit mapping it again, not the player's doing.
  if ((before | now) & GDK_WINDOW_STATE_WITHDRAWN) return;
  if (now & GDK_WINDOW_STATE_FULLSCREEN) return;
  const bool maximized = now & GDK_WINDOW_STATE_MAXIMIZED;
  if ((before & GDK_WINDOW_STATE_FULLSCREEN) && window.maximized_before_fullscreen && !maximized)
    gtk_window_maximize(window.widget);  // remembered until the window manager has done it
  else
    window.maximized_before_fullscreen = maximized;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto& window = window_of(data);
  window.state = event->new_window_state;
  const auto before = GdkWindowState(event->new_window_state ^ event->changed_mask);
  return_from_fullscreen(window, before, window.state);
  return FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto& window = window_of(data);
  WindowNotice notice(WindowEventKind::Focused);
  notice.focused = event->in != 0;
  notify_window_event(window.app, window, notice);
  return FALSE;
}

void on_theme(GObject* settings, GParamSpec*, gpointer data) {
  auto& window = window_of(data);
  gboolean dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  WindowNotice notice(WindowEventKind::ThemeChanged);
  notice.theme = dark ? Theme::Dark : Theme::Light;
  notify_window_event(window.app, window, notice);
}

void on_scale_factor(GObject* object, GParamSpec*, gpointer data) {
  auto& window = window_of(data);
  WindowNotice notice(WindowEventKind::ScaleFactorChanged);
  notice.scale_factor = gtk_widget_get_scale_factor(GTK_WIDGET(object));
  notify_window_event(window.app, window, notice);
}

}  // namespace

Result<std::shared_ptr<Window>> create_window(App& app, const WindowSettings& settings) {
  auto window = std::make_shared<Window>(app, settings);
  // The page starts loading first: the engine starts its processes while the window is built.
  auto webview = create_webview(app, window);
  if (!webview) return webview.error();
  apply_theme(settings);
  window->webview = std::move(webview).value();
  GtkWidget* view = GTK_WIDGET(window->webview->view);

  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window->widget = GTK_WINDOW(widget);
  window->maximized_before_fullscreen = settings.maximized;
  apply_settings(window->widget, settings);

  auto* self = window.get();
  auto connect = [&](const char* signal, GCallback callback) {
    window->signal_ids.push_back(g_signal_connect(widget, signal, callback, self));
  };
  connect("delete-event", G_CALLBACK(on_delete));
  connect("destroy", G_CALLBACK(on_destroy));
  connect("configure-event", G_CALLBACK(on_configure));
  connect("window-state-event", G_CALLBACK(on_window_state));
  connect("focus-in-event", G_CALLBACK(on_focus));
  connect("focus-out-event", G_CALLBACK(on_focus));
  connect("notify::scale-factor", G_CALLBACK(on_scale_factor));
  window->theme_signal_id =
      g_signal_connect(gtk_settings_get_default(), "notify::gtk-application-prefer-dark-theme",
                       G_CALLBACK(on_theme), self);

  gtk_container_add(GTK_CONTAINER(widget), view);
  app.windows.push_back(window);
  if (settings.visible) gtk_widget_show_all(widget);
  return window;
}

}  // namespace detail

namespace {

// The live GTK window behind a handle, or an error saying it is gone.
Result<GtkWindow*> live(const WindowHandle& handle) {
  const auto window = handle.impl();
  if (!window || !window->widget) return make_error("the window no longer exists");
  return window->widget;
}

}  // namespace

std::string window_label(const WindowHandle& window) {
  const auto w = window.impl();
  return w ? w->settings.label : std::string{};
}

ApplicationHandle window_app(const WindowHandle& window) {
  const auto w = window.impl();
  return w ? w->app.handle() : ApplicationHandle{};
}

Result<bool> window_is_maximizable(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  // GTK has no maximize-box switch of its own: a window that cannot be resized has none.
  return handle.impl()->settings.maximizable && gtk_window_get_resizable(*w);
}

Result<bool> window_is_fullscreen(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  return (handle.impl()->state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

Result<bool> window_is_maximized(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  return gtk_window_is_maximized(*w) != FALSE;
}

Result<bool> window_is_visible(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  return gtk_widget_get_visible(GTK_WIDGET(*w)) != FALSE;
}

Result<std::string> window_title(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  const char* title = gtk_window_get_title(*w);
  return std::string(title ? title : "");
}

Result<void> set_window_title(const WindowHandle& handle, std::string title) {
  auto w = live(handle);
  if (!w) return w.error();
  // The toolkit takes the title up to a NUL: a NUL shows as U+FFFD, and the rest stays.
  for (auto at = title.find('\0'); at != std::string::npos; at = title.find('\0', at))
    title.replace(at, 1, "\uFFFD");
  gtk_window_set_title(*w, title.c_str());
  return {};
}

Result<void> show_window(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  // A hidden window that was minimized once would be mapped minimized again.
  if (!gtk_widget_get_visible(GTK_WIDGET(*w))) gtk_window_deiconify(*w);
  gtk_widget_show(GTK_WIDGET(*w));
  handle.impl()->hidden = false;
  return {};
}

Result<void> hide_window(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  gtk_widget_hide(GTK_WIDGET(*w));
  handle.impl()->hidden = true;
  return {};
}

Result<void> minimize_window(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  // A hidden window is mapped again straight into the minimized state.
  gtk_window_iconify(*w);
  gtk_widget_show(GTK_WIDGET(*w));
  handle.impl()->hidden = false;
  return {};
}

Result<void> focus_window(const WindowHandle& handle) {
  auto w = live(handle);
  if (!w) return w.error();
  detail::present_window_now(*w);
  return {};
}

Result<void> set_window_fullscreen(const WindowHandle& handle, bool on) {
  auto w = live(handle);
  if (!w) return w.error();
  if (on)
    gtk_window_fullscreen(*w);
  else
    gtk_window_unfullscreen(*w);
  return {};
}

}  // namespace shell
