/*
 * The constructor takes each visible full-screen window of the app out of full screen and keeps a
 * weak reference to it; the destructor moves that list into an idle callback, which from the main
 * loop sets every window still alive back to full screen, after which GLib frees the list.
 */
#include "gtk/fullscreen_pause.hpp"

#include <gtk/gtk.h>

#include "gtk/app_impl.hpp"

namespace shell::detail {

namespace {

using Paused = std::vector<std::weak_ptr<Window>>;

gboolean return_to_fullscreen(gpointer data) {
  for (const auto& weak : *static_cast<Paused*>(data)) {
    // A hidden window is set full screen for its next showing; a visible one at once.
    if (const auto window = weak.lock(); window && window->widget)
      gtk_window_fullscreen(window->widget);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

FullscreenPause::FullscreenPause(App& app) {
  for (const auto& window : app.windows) {
    if (!window->widget || !gtk_widget_get_visible(GTK_WIDGET(window->widget))) continue;
    if (!(window->state & GDK_WINDOW_STATE_FULLSCREEN)) continue;
    gtk_window_unfullscreen(window->widget);
    paused_.push_back(window);
  }
}

FullscreenPause::~FullscreenPause() {
  // With nothing paused no idle source is added.
  if (paused_.empty()) return;
  g_idle_add_full(
      G_PRIORITY_DEFAULT, return_to_fullscreen, new Paused(std::move(paused_)),
      +[](gpointer data) { delete static_cast<Paused*>(data); });
}

}  // namespace shell::detail
