// The floor for this engine: a maximized window with one WebKitWebView on the address given,
// and nothing else. With --page-load-scripts it also runs, when the load finishes, the two
// scripts Quellbrand's page-load handler runs there: the control that shows what the engine
// itself costs for that work. (Quellbrand's notice that a first page starts loading comes
// before the page commits, when there is no page to run a script in.)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string_view>

#include "page_scripts.hpp"

namespace {

void run_script(WebKitWebView* view, std::string_view script) {
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  run_script(view, quellbrand::kHideFullToolsScript);
  run_script(view, quellbrand::kContextMenuBlocker);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool page_load_scripts = argc == 3 && std::strcmp(argv[1], "--page-load-scripts") == 0;
  if (argc != 2 && !page_load_scripts) {
    g_printerr("usage: %s [--page-load-scripts] ADDRESS\n", argv[0]);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (page_load_scripts)
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
