// What happens at every page load: page scripts, the server title and the full-screen keys.
#pragma once

#include "shell/app.hpp"

namespace quellbrand {

void handle_page_load(const shell::WebviewHandle& webview, const shell::Url& url);

}  // namespace quellbrand
