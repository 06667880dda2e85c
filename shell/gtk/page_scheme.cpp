// The built-in pages, served on the application's own scheme.
#include "gtk/app_impl.hpp"

namespace shell::detail {

void register_page_scheme(App&, WebKitWebContext*) {}

std::string app_page_address(std::string_view path) {
  std::string address(kAppOrigin);
  if (path.empty() || path.front() != '/') address += '/';
  address += path;
  return address;
}

}  // namespace shell::detail
