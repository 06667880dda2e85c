// Web views: the engine context with the application's data folders, page-load notices, start
// scripts, scripts and tasks run on a web view.
#include <webkit2/webkit2.h>

#include <utility>

#include "gtk/app_impl.hpp"
#include "gtk/private_folder.hpp"
#include "shell/failure.hpp"
#include "shell/log.hpp"

namespace shell {

namespace detail {

Webview::~Webview() {
  if (view) {
    for (const gulong id : signal_ids) g_signal_handler_disconnect(view, id);
  }
}

namespace {

std::string user_folder(const char* base, const std::string& identifier) {
  glib::Chars path(g_build_filename(base, identifier.c_str(), nullptr));
  return path.get();
}

// The web data holds the player's login cookies, so its folders are the player's alone: made
// 0700 before the engine creates them (it makes them 0755), which also keeps other users from
// the files inside. A folder that cannot be made private is reported and the game goes on.
void make_private(const std::string& folder) {
  if (auto made = make_private_folder(folder); !made)
    log_error("the web data is not private: " + made.error().message);
}

// One engine context per application. Its data (cookies, local storage, cache) lives in folders
// named after the application's identifier and persists between runs unless a window asks for
// incognito browsing.
WebKitWebContext* web_context(App& app, const WindowSettings& settings) {
  if (app.web_context) return app.web_context.get();
  const std::string& id = app.context.config.identifier;
  glib::Ref<WebKitWebsiteDataManager> data;
  if (settings.incognito) {
    data = glib::Ref<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    const std::string data_dir = user_folder(g_get_user_data_dir(), id);
    const std::string cache_dir = user_folder(g_get_user_cache_dir(), id);
    make_private(data_dir);
    make_private(cache_dir);
    data = glib::Ref<WebKitWebsiteDataManager>::adopt(
        webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                        "base-cache-directory", cache_dir.c_str(), nullptr));
  }
  if (settings.proxyUrl) {
    WebKitNetworkProxySettings* proxy =
        webkit_network_proxy_settings_new(settings.proxyUrl->text.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data.get(),
                                                           WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
  }
  app.web_context = glib::Ref<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(data.get()));
  if (!settings.incognito) {
    const std::string cookies =
        user_folder(g_get_user_data_dir(), id) + G_DIR_SEPARATOR_S + "cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_web_context_get_cookie_manager(app.web_context.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  register_page_scheme(app, app.web_context.get());
  return app.web_context.get();
}

Webview& webview_of(gpointer data) {
  return *static_cast<Webview*>(data);
}

void notify_page_load(Webview& webview, const char* uri, PageLoadKind kind) {
  if (!uri) return;
  auto url = read_page_address(uri);
  if (!url) return;  // not an address: no notice
  const PageLoadNotice notice{std::move(url).value(), kind};
  const auto keep = webview.shared_from_this();
  App& app = webview.app;
  if (const auto hook = app.builder.page_load_hook) (*hook)(keep->handle(), notice);
}

// When a page sends itself elsewhere (location.href = ...), the web view still shows the old
// address as the load starts. The main resource's request names the page being loaded, so the
// started notice waits for it; a load that fetches none (about:blank, a page restored from the
// back-forward cache) gives its started notice when it commits, with the address it committed.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& webview = webview_of(data);
  if (event == WEBKIT_LOAD_STARTED) {
    webview.start_notice_pending = true;
    return;
  }
  if (event == WEBKIT_LOAD_REDIRECTED) return;
  if (event == WEBKIT_LOAD_COMMITTED) webview.has_page = true;
  const auto keep = webview.shared_from_this();  // through both notices
  if (std::exchange(webview.start_notice_pending, false))
    notify_page_load(webview, webkit_web_view_get_uri(view), PageLoadKind::Started);
  if (event == WEBKIT_LOAD_FINISHED)
    notify_page_load(webview, webkit_web_view_get_uri(view), PageLoadKind::Finished);
}

void on_resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                              WebKitURIRequest* request, gpointer data) {
  auto& webview = webview_of(data);
  if (!webview.start_notice_pending || resource != webkit_web_view_get_main_resource(view)) return;
  webview.start_notice_pending = false;
  notify_page_load(webview, webkit_uri_request_get_uri(request), PageLoadKind::Started);
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory"
                                                                         : "it was ended";
  auto& webview = webview_of(data);
  log_error("the page of web view \"" + webview.label + "\" stopped because " + why +
            "; reloading");
  webview.has_page = false;  // the next process starts from an empty document
  webkit_web_view_reload(view);
}

// The web view's own reload keys, F5 and Ctrl+R, as a browser's web view has them. Connected
// after the engine's handler, which hands every key to the page first: a key comes back here
// only when the page did not take it (a page that cancels the key keeps it). A key of the web
// view: only while its window has the keyboard focus, never a grab.
gboolean on_key_press(GtkWidget* view, GdkEventKey* event, gpointer) {
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const guint key = gdk_keyval_to_lower(event->keyval);
  if ((key == GDK_KEY_F5 && modifiers == 0) ||
      (key == GDK_KEY_r && modifiers == GDK_CONTROL_MASK)) {
    webkit_web_view_reload(WEBKIT_WEB_VIEW(view));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

Result<std::shared_ptr<Webview>> create_webview(App& app, const std::shared_ptr<Window>& window) {
  const WindowSettings& settings = window->settings;
  auto webview = std::make_shared<Webview>(app, settings.label);
  webview->window = window;

  auto content = glib::Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // Top frame only: a frame of another origin gets neither the page interface nor its key.
  for (const auto& source : page_start_scripts(app)) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    webkit_user_script_unref(script);
  }

  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context(app, settings),
                              "user-content-manager", content.get(), nullptr));
  if (!view) return make_error("the web view \"" + settings.label + "\" could not be created");
  webview->view = WEBKIT_WEB_VIEW(view);
  install_command_channel(app, *webview, content.get());

  WebKitSettings* web_settings = webkit_web_view_get_settings(webview->view);
  if (settings.userAgent) webkit_settings_set_user_agent(web_settings, settings.userAgent->c_str());
  webkit_settings_set_javascript_can_access_clipboard(web_settings, FALSE);

  auto* self = webview.get();
  webview->signal_ids.push_back(
      g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), self));
  webview->signal_ids.push_back(
      g_signal_connect(view, "resource-load-started", G_CALLBACK(on_resource_load_started), self));
  webview->signal_ids.push_back(g_signal_connect(view, "web-process-terminated",
                                                 G_CALLBACK(on_web_process_terminated), self));
  webview->signal_ids.push_back(
      g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_key_press), nullptr));

  const std::string start = settings.url.kind == WindowUrl::Kind::External
                                ? format_window_url(settings.url)
                                : app_page_address(settings.url.app_path);
  webkit_web_view_load_uri(webview->view, start.c_str());
  return webview;
}

}  // namespace detail

namespace {

Result<WebKitWebView*> live(const WebviewHandle& handle) {
  const auto webview = handle.impl();
  if (!webview || !webview->view) return make_error("the web view no longer exists");
  return webview->view;
}

}  // namespace

std::string webview_label(const WebviewHandle& webview) {
  const auto w = webview.impl();
  return w ? w->label : std::string{};
}

ApplicationHandle webview_app(const WebviewHandle& webview) {
  const auto w = webview.impl();
  return w ? w->app.handle() : ApplicationHandle{};
}

Result<WindowHandle> webview_parent_window(const WebviewHandle& handle) {
  const auto webview = handle.impl();
  if (!webview) return make_error("the web view no longer exists");
  const auto window = webview->window.lock();
  if (!window || !window->widget) return make_error("the web view's window no longer exists");
  return window->handle();
}

Result<std::string> webview_url(const WebviewHandle& handle) {
  auto view = live(handle);
  if (!view) return view.error();
  const char* uri = webkit_web_view_get_uri(*view);
  return std::string(uri ? uri : "");
}

Result<void> run_page_script(const WebviewHandle& handle, std::string_view script) {
  auto view = live(handle);
  if (!view) return view.error();
  // Before the first page commits there is no page to run in: the engine's initial empty
  // document is thrown away with whatever a script did to it. Evaluating there anyway costs the
  // first page's load about 20 ms (the engine builds a second JavaScript context in the page
  // process to copy the script's value back) and the page process several MB, for nothing.
  if (!handle.impl()->has_page) return {};
  webkit_web_view_evaluate_javascript(*view, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  return {};
}

Result<void> run_on_platform_webview(const WebviewHandle& handle, PlatformWebViewTask task) {
  auto view = live(handle);
  if (!view) return view.error();
  task(PlatformWebView(*view));
  return {};
}

Result<CoreWebView> PlatformWebView::core_webview() const {
  if (!native_ || !WEBKIT_IS_WEB_VIEW(native_)) return make_error("no engine web view");
  return CoreWebView(native_);
}

Result<AudioControl> CoreWebView::audio_control() const {
  if (!native_ || !WEBKIT_IS_WEB_VIEW(native_)) return make_error("no audio control");
  return AudioControl(native_);
}

Result<void> AudioControl::set_is_muted(bool muted) {
  webkit_web_view_set_is_muted(WEBKIT_WEB_VIEW(native_), muted);
  return {};
}

Result<bool> AudioControl::is_muted() const {
  return webkit_web_view_get_is_muted(WEBKIT_WEB_VIEW(native_)) != FALSE;
}

}  // namespace shell
