// Web-view operations, page-load notices and the thin platform web-view type.
#pragma once

#include <functional>
#include <string>

#include "shell/handles.hpp"
#include "shell/result.hpp"
#include "shell/url.hpp"

namespace shell {

enum class PageLoadKind { Started = 0, Finished = 1 };

struct PageLoadNotice {
  Url url;
  PageLoadKind kind;
};

// Audio control of a platform web view.
class AudioControl {
 public:
  explicit AudioControl(void* native) : native_(native) {}
  Result<void> set_is_muted(bool muted);
  Result<bool> is_muted() const;

 private:
  void* native_;
};

// The engine's own web view behind a platform web view.
class CoreWebView {
 public:
  explicit CoreWebView(void* native) : native_(native) {}
  Result<AudioControl> audio_control() const;

 private:
  void* native_;
};

// The platform web view handed to a task by run_on_platform_webview.
class PlatformWebView {
 public:
  explicit PlatformWebView(void* native) : native_(native) {}
  Result<CoreWebView> core_webview() const;

 private:
  void* native_;
};

using PlatformWebViewTask = std::function<void(PlatformWebView)>;

std::string webview_label(const WebviewHandle& webview);
ApplicationHandle webview_app(const WebviewHandle& webview);
Result<WindowHandle> webview_parent_window(const WebviewHandle& webview);
// The address the web view shows now.
Result<std::string> webview_url(const WebviewHandle& webview);

// Hands the script to the page; its outcome in the page is not reported back.
Result<void> run_page_script(const WebviewHandle& webview, std::string_view script);
Result<void> run_on_platform_webview(const WebviewHandle& webview, PlatformWebViewTask task);

}  // namespace shell
