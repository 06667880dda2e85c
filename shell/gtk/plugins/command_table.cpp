/*
 * Finds the first table entry whose name equals the request's command, runs it and replies with
 * its value or its error's message; the calling window is the one holding the request's web view.
 */
#include "gtk/plugins/command_table.hpp"

#include "shell/webview.hpp"

namespace shell::detail {

bool dispatch_command(std::span<const CommandEntry> table, CommandRequest& request) {
  for (const CommandEntry& entry : table) {
    if (entry.name != request.command) continue;
    auto value = entry.run(request);
    if (value)
      reply_command_ok(request, value.value());
    else
      reply_command_error(request, value.error().message);
    return true;
  }
  return false;
}

Result<WindowHandle> calling_window(const CommandRequest& request) {
  return webview_parent_window(request.webview);
}

}  // namespace shell::detail
