// run_app, the event loop, and the application handle's operations.
#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>

#include "gtk/app_impl.hpp"
#include "gtk/pixbuf.hpp"
#include "gtk/plugins/core_plugins.hpp"
#include "shell/failure.hpp"
#include "shell/log.hpp"

namespace shell {

namespace detail {

App& app_of(const ApplicationHandle& handle) {
  if (!handle.impl()) fail("application handle used outside a running application");
  assert_main_thread();
  return *handle.impl();
}

void window_destroyed(App& app, Window& window) {
  std::erase_if(app.windows, [&](const auto& w) { return w.get() == &window; });
  if (app.windows.empty() && app.loop) {
    app.exit_status = 0;
    g_main_loop_quit(app.loop);
  }
}

void notify_window_event(App& app, Window& window, WindowNotice& notice) {
  // Hooks may run nested loops that close the window: keep it alive for the whole round.
  const auto keep = window.shared_from_this();
  const auto hooks = app.builder.window_event_hooks;
  for (const auto& hook : hooks) hook(keep->handle(), notice);
}

namespace {

Result<void> setup_plugins(App& app) {
  for (const auto& plugin : app.plugins_snapshot())
    if (auto r = plugin->setup(app.handle()); !r)
      return make_error("plugin " + plugin->name() + ": " + r.error().message);
  return {};
}

// The set-up step that runs once the loop is ready. The windows come first, so that their pages
// start loading while the plug-ins and the set-up hook do what the first page does not need.
gboolean on_loop_ready(gpointer data) {
  auto& app = *static_cast<App*>(data);
  for (const auto& settings : app.context.config.app.windows) {
    auto window = create_window(app, settings);
    if (!window) fail("Failed to setup app: " + window.error().message);
  }
  if (auto plugins = setup_plugins(app); !plugins)
    fail("Failed to setup app: " + plugins.error().message);
  if (auto setup = app.builder.setup_hook(app.handle()); !setup)
    fail("Failed to setup app: " + setup.error().message);
  return G_SOURCE_REMOVE;
}

}  // namespace

}  // namespace detail

Error run_app(AppBuilder builder, CompiledContext context) {
  using namespace detail;
  // Global hot keys and window placement need X11; under Wayland GDK uses XWayland.
  gdk_set_allowed_backends("x11");
  const std::string& program = context.config.product_name;
  g_set_prgname(program.c_str());
  set_program_name(program);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    if (!display) display = std::getenv("DISPLAY");
    return make_error(std::string("cannot open display ") + (display ? display : "(none)"));
  }
  g_set_application_name(program.c_str());

  // One application per process: the handle points at it for the life of the process.
  auto* app = new App(std::move(builder), std::move(context));
  if (app->context.default_window_icon) {
    if (auto pixbuf = pixbuf_from_image(*app->context.default_window_icon))
      gtk_window_set_default_icon(pixbuf.get());
  }
  add_core_plugins(app->builder.plugins);

  app->loop = g_main_loop_new(nullptr, FALSE);
  g_idle_add_full(G_PRIORITY_HIGH, on_loop_ready, app, nullptr);
  g_main_loop_run(app->loop);
  std::fflush(nullptr);
  std::exit(app->exit_status);
}

std::optional<WebviewHandle> find_window(const ApplicationHandle& handle, std::string_view label) {
  for (const auto& window : detail::app_of(handle).windows)
    if (window->webview && window->webview->label == label) return window->webview->handle();
  return std::nullopt;
}

const AppConfig& app_config(const ApplicationHandle& app) {
  return detail::app_of(app).context.config;
}

const PackageDescriptor& app_package_description(const ApplicationHandle& app) {
  return detail::app_of(app).context.package;
}

const std::optional<Image>& app_default_icon(const ApplicationHandle& app) {
  return detail::app_of(app).context.default_window_icon;
}

Result<void> request_app_exit(const ApplicationHandle& handle, int status) {
  auto& app = detail::app_of(handle);
  if (!app.loop) return make_error("the event loop is not running");
  app.exit_status = status;
  g_main_loop_quit(app.loop);
  return {};
}

Result<void> register_plugin_at_runtime(const ApplicationHandle& handle, PluginPtr plugin) {
  auto& app = detail::app_of(handle);
  if (auto r = plugin->setup(handle); !r) return r;
  const std::string name = plugin->name();
  std::erase_if(app.builder.plugins, [&](const PluginPtr& p) { return p->name() == name; });
  app.builder.plugins.push_back(std::move(plugin));
  return {};
}

PluginPtr find_plugin(const ApplicationHandle& handle, std::string_view name) {
  for (const auto& plugin : detail::app_of(handle).plugins_snapshot())
    if (plugin->name() == name) return plugin;
  return nullptr;
}

}  // namespace shell
