/*
 * Looks up the web view labelled "main" and the window that holds it. find_main_window gives none
 * when either is missing. main_webview and main_window end the program through shell::fail
 * instead, reporting the position their caller passed in.
 */
#include "main_window.hpp"

#include "shell/window.hpp"

namespace quellbrand {

std::optional<shell::WindowHandle> find_main_window(const shell::ApplicationHandle& app) {
  const auto webview = shell::find_window(app, kMainLabel);
  if (!webview) return std::nullopt;
  auto window = shell::webview_parent_window(*webview);
  if (!window) return std::nullopt;
  return std::move(window).value();
}

shell::WebviewHandle main_webview(const shell::ApplicationHandle& app, shell::FailureExit exit,
                                  std::source_location where) {
  auto webview = shell::find_window(app, kMainLabel);
  if (!webview) shell::fail("the window \"main\" was not found", exit, where);
  return *webview;
}

shell::WindowHandle main_window(const shell::ApplicationHandle& app, shell::FailureExit exit,
                                std::source_location where) {
  // Goes through main_webview, so a missing web view fails with the same exit and caller position
  // as a direct main_webview call.
  auto window = shell::webview_parent_window(main_webview(app, exit, where));
  if (!window)
    shell::fail("the window of \"main\" is gone: " + window.error().message, exit, where);
  return std::move(window).value();
}

}  // namespace quellbrand
