// The page command channel of a web view.
#include "gtk/app_impl.hpp"

namespace shell::detail {

void install_command_channel(App&, Webview&, WebKitUserContentManager*) {}

}  // namespace shell::detail
