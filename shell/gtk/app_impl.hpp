// The running application, its windows and web views, as the GTK backend keeps them.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/glib_ptr.hpp"
#include "shell/app.hpp"

namespace shell::detail {

class Window;

class Webview : public std::enable_shared_from_this<Webview> {
 public:
  Webview(App& app, std::string label) : app(app), label(std::move(label)) {}
  ~Webview();

  App& app;
  std::string label;
  WebKitWebView* view = nullptr;  // owned by its GtkWindow
  std::weak_ptr<Window> window;
  std::vector<gulong> signal_ids;
  bool start_notice_pending = false;  // a load started; its notice waits for the new address
  // Whether a page has committed in the current web process; until then the web view holds only
  // the engine's initial empty document, which the first page replaces.
  bool has_page = false;

  WebviewHandle handle() { return WebviewHandle(weak_from_this()); }
};

class Window : public std::enable_shared_from_this<Window> {
 public:
  Window(App& app, WindowSettings settings) : app(app), settings(std::move(settings)) {}
  ~Window();

  App& app;
  WindowSettings settings;
  GtkWindow* widget = nullptr;  // owned by GTK while it is shown; null once destroyed
  std::shared_ptr<Webview> webview;
  GdkWindowState state = GdkWindowState(0);
  // Whether the window was maximized when last seen out of full screen: leaving full screen
  // brings that back.
  bool maximized_before_fullscreen = false;
  // Hidden through hide_window and not shown since: out of the window manager's reach.
  bool hidden = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<gulong> signal_ids;
  gulong theme_signal_id = 0;

  WindowHandle handle() { return WindowHandle(weak_from_this()); }
};

class App {
 public:
  App(AppBuilder builder, CompiledContext context)
      : builder(std::move(builder)), context(std::move(context)) {}

  AppBuilder builder;
  CompiledContext context;
  std::vector<std::shared_ptr<Window>> windows;
  glib::Ref<WebKitWebContext> web_context;
  GMainLoop* loop = nullptr;
  int exit_status = 0;

  ApplicationHandle handle() { return ApplicationHandle(this); }
  // A copy of `builder.plugins` to call plug-ins from: a plug-in may run a nested main loop (a
  // dialog) in which another plug-in is registered.
  std::vector<PluginPtr> plugins_snapshot() const { return builder.plugins; }

  // State that a service of the shell (tray, dialogs, hot keys) keeps per application, created
  // on first use.
  template <class T>
  T& service() {
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> services_;
};

// The application behind a handle, on the main thread only: its state has no lock.
App& app_of(const ApplicationHandle& handle);

// Creates a configured window with its web view; the window is shown per its settings.
Result<std::shared_ptr<Window>> create_window(App& app, const WindowSettings& settings);
// Makes the window's web view and starts loading its start address; the caller puts the view,
// still floating, into the window.
Result<std::shared_ptr<Webview>> create_webview(App& app, const std::shared_ptr<Window>& window);

// Called by a window once GTK has destroyed it: drops it and ends the loop after the last one.
void window_destroyed(App& app, Window& window);

// Tells every window-event hook, after the shell's own handling.
void notify_window_event(App& app, Window& window, WindowNotice& notice);

// The scripts injected into every page before its own, in order.
std::vector<std::string> page_start_scripts(App& app);

// Extension points of the web views: the page command channel and the built-in page scheme.
void install_command_channel(App& app, Webview& webview, WebKitUserContentManager* content);
void register_page_scheme(App& app, WebKitWebContext* context);
// The address a web view starts on for a built-in page path.
std::string app_page_address(std::string_view path);

}  // namespace shell::detail
