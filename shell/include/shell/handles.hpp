// Handles the program holds: the application, a window, a web view. A window or web-view handle
// does not keep its object alive; operations on one whose object is gone return an error.
#pragma once

#include <memory>
#include <string>

namespace shell {

namespace detail {
class App;
class Window;
class Webview;
}  // namespace detail

class ApplicationHandle {
 public:
  ApplicationHandle() = default;
  explicit ApplicationHandle(detail::App* app) : app_(app) {}
  detail::App* impl() const { return app_; }

 private:
  detail::App* app_ = nullptr;
};

class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(std::weak_ptr<detail::Window> w) : w_(std::move(w)) {}
  std::shared_ptr<detail::Window> impl() const { return w_.lock(); }

 private:
  std::weak_ptr<detail::Window> w_;
};

class WebviewHandle {
 public:
  WebviewHandle() = default;
  explicit WebviewHandle(std::weak_ptr<detail::Webview> w) : w_(std::move(w)) {}
  std::shared_ptr<detail::Webview> impl() const { return w_.lock(); }

 private:
  std::weak_ptr<detail::Webview> w_;
};

}  // namespace shell
