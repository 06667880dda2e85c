// The core plug-in "webview": the calling web view's size and its position in its window.
#include "gtk/app_impl.hpp"
#include "gtk/plugins/command_table.hpp"
#include "gtk/plugins/core_plugins.hpp"

namespace shell::detail {

namespace {

// The web view's allocation in physical pixels.
Result<GtkAllocation> allocation(const CommandRequest& request, int& scale) {
  const auto webview = request.webview.impl();
  if (!webview || !webview->view) return make_error("the web view no longer exists");
  GtkAllocation a{};
  gtk_widget_get_allocation(GTK_WIDGET(webview->view), &a);
  scale = gtk_widget_get_scale_factor(GTK_WIDGET(webview->view));
  return a;
}

Result<Json> webview_size(CommandRequest& request) {
  int scale = 1;
  auto a = allocation(request, scale);
  if (!a) return a.error();
  return Json{{"width", a->width * scale}, {"height", a->height * scale}};
}

Result<Json> webview_position(CommandRequest& request) {
  int scale = 1;
  auto a = allocation(request, scale);
  if (!a) return a.error();
  return Json{{"x", a->x * scale}, {"y", a->y * scale}};
}

constexpr CommandEntry kCommands[] = {
    {"webview_size", webview_size},
    {"webview_position", webview_position},
};

}  // namespace

PluginPtr core_webview_plugin() {
  return std::make_shared<TablePlugin>("webview", kCommands);
}

}  // namespace shell::detail
