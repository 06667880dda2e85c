// The built-in pages, served on the application's own scheme.
#include "gtk/app_impl.hpp"
#include "shell/log.hpp"

namespace shell::detail {

namespace {

void finish(WebKitURISchemeRequest* request, std::string_view body, const char* mime_type,
            int status, const char* reason) {
  // The length is taken once and used both for the stream and as the response's declared size.
  const auto size = static_cast<gint64>(body.size());
  // The stream owns its copy of the bytes: the engine reads them after this function returns.
  auto stream = glib::Ref<GInputStream>::adopt(
      g_memory_input_stream_new_from_data(g_memdup2(body.data(), body.size()), size, g_free));
  auto response =
      glib::Ref<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_response_set_content_type(response.get(), mime_type);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const App& app = *static_cast<const App*>(data);
  // Only the own origin's host serves pages, so every page served counts as the application's.
  const std::string own_host(kAppOrigin.substr(kAppScheme.size() + 3));
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  glib::Owned<GUri, g_uri_unref> parsed(g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr));
  const char* host = parsed ? g_uri_get_host(parsed.get()) : nullptr;

  const auto& pages = app.context.pages.pages;
  // An unparsable address, another host or a missing path gives end(), answered below with 404;
  // the path is looked up as given, leading slash included.
  const auto page = (host && own_host == host && path) ? pages.find(path) : pages.end();
  if (page == pages.end()) {
    finish(request, "Not Found", "text/plain", 404, "Not Found");
    return;
  }
  // A page that decompress_page cannot produce is logged and answered with 500, never served
  // empty.
  auto content = decompress_page(page->second);
  if (!content) {
    log_error(std::string("the built-in page ") + path +
              " cannot be served: " + content.error().message);
    finish(request, "Internal Server Error", "text/plain", 500, "Internal Server Error");
    return;
  }
  // The page's own MIME type goes out with the decompressed body.
  finish(request, *content, page->second.mime_type.c_str(), 200, "OK");
}

}  // namespace

void register_page_scheme(App& app, WebKitWebContext* context) {
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, &app, nullptr);
  // Besides being served by serve, the scheme is registered with the context's security manager as
  // secure and as CORS-enabled.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

std::string app_page_address(std::string_view path) {
  std::string address(kAppOrigin);
  // A slash is added only when the path lacks one: "x" and "/x" both give the origin followed by
  // "/x", and "" gives the origin with a trailing slash.
  if (path.empty() || path.front() != '/') address += '/';
  address += path;
  return address;
}

}  // namespace shell::detail
