// The floor for this engine: a maximized window with one WebKitWebView on the address given,
// and nothing else. With --page-load-scripts it also runs, when the load finishes, the two
// scripts Quellbrand's page-load handler runs there: the control that shows what the engine
// itself costs for that work. (Quellbrand's notice that a first page starts loading comes
// before the page commits, when there is no page to run a script in.) Each --start-script FILE
// is injected, in order, at document start in the top frame, as the client injects its page
// scripts, with a script message handler "shellIpc" that answers every request with null: the
// control for what the engine charges for the scripts every page of the client gets.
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

// Every request is answered with a success that carries null, in the channel's answer format.
constexpr const char* kAnswer = "{\"ok\":true,\"value\":null}";

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
  webkit_script_message_reply_return_value(
      reply, jsc_value_new_string(jsc_value_get_context(message), kAnswer));
  return TRUE;
}

// Adds FILE as a start script; false when it cannot be read.
bool add_start_script(WebKitUserContentManager* content, const char* file) {
  gchar* source = nullptr;
  if (!g_file_get_contents(file, &source, nullptr, nullptr)) return false;
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_free(source);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool page_load_scripts = false;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  bool channel = false;
  int at = 1;
  for (; at < argc - 1; ++at) {
    if (std::strcmp(argv[at], "--page-load-scripts") == 0) {
      page_load_scripts = true;
    } else if (std::strcmp(argv[at], "--start-script") == 0 && at + 1 < argc - 1) {
      if (!add_start_script(content, argv[++at])) {
        g_printerr("%s: cannot read %s\n", argv[0], argv[at]);
        return 2;
      }
      channel = true;
    } else {
      break;
    }
  }
  if (at != argc - 1) {
    g_printerr("usage: %s [--page-load-scripts] [--start-script FILE]... ADDRESS\n", argv[0]);
    return 2;
  }
  if (channel) {
    g_signal_connect(content, "script-message-with-reply-received::shellIpc",
                     G_CALLBACK(on_message), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "shellIpc",
                                                                           nullptr);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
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
