// A page's command request: its key, its origin, its access, and where it goes.
#include "core/ipc_request.hpp"

#include "core/invoke_key.hpp"

namespace shell {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

struct PluginCommand {
  std::string plugin;
  std::string command;
};

// "plugin:<name>|<command>": the name runs to the first "|", the command to any further one.
std::optional<PluginCommand> split_plugin_command(std::string_view text) {
  if (!text.starts_with(kPluginPrefix)) return std::nullopt;
  const std::string_view rest = text.substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return PluginCommand{std::string(rest), {}};
  const std::string_view command = rest.substr(bar + 1);
  return PluginCommand{std::string(rest.substr(0, bar)),
                       std::string(command.substr(0, command.find('|')))};
}

void refuse(CommandRequest& request, std::string message) {
  reply_command_error(request, Json(std::move(message)));
}

}  // namespace

PluginDispatch dispatch_plugin_command(const std::vector<PluginPtr>& plugins, std::string_view name,
                                       CommandRequest& request) {
  for (const auto& plugin : plugins)
    if (plugin->name() == name)
      return plugin->handle_command(request) ? PluginDispatch::Handled : PluginDispatch::NotHandled;
  return PluginDispatch::NoPlugin;
}

bool handle_ipc_request(const CommandAuthority* authority, std::string_view invoke_key,
                        IpcCall call, const CommandDispatcher& dispatcher) {
  // A request without the right key is not answered at all: a page without it learns nothing.
  if (!invoke_key_matches(invoke_key, call.message.key)) return false;
  const std::string& text = call.message.command;
  const RequestOrigin origin = classify_request_origin(call.page_url);
  // Nothing is dispatched before access is decided.
  std::optional<std::vector<const CommandGrant*>> granted;
  bool app_commands_tested = false;
  if (authority) {
    granted =
        resolve_command_access(*authority, text, call.window_label, call.webview_label, origin);
    app_commands_tested = has_app_command_manifest(*authority);
  }
  CommandRequest request{call.webview, text, std::move(call.message.payload), std::move(call.reply),
                         granted.value_or(std::vector<const CommandGrant*>{})};
  const auto plugin_command = split_plugin_command(text);
  // Plug-in commands need a grant (the channel's own fetch aside); the program's commands only
  // once the program declares a manifest for them.
  const bool needs_grant = plugin_command ? text != kChannelFetchCommand : app_commands_tested;
  if (needs_grant && !granted) {
    refuse(request, "Command " + text + " not allowed by ACL");
    return true;
  }
  if (!plugin_command) {
    if (!dispatcher.app || !dispatcher.app(request))
      refuse(request, "Command " + text + " not found");
    return true;
  }
  request.command = plugin_command->command;
  const PluginDispatch outcome = dispatcher.plugin
                                     ? dispatcher.plugin(plugin_command->plugin, request)
                                     : PluginDispatch::NoPlugin;
  if (outcome == PluginDispatch::NoPlugin)
    refuse(request, "plugin " + plugin_command->plugin + " not found");
  else if (outcome == PluginDispatch::NotHandled)
    refuse(request, "Command " + request.command + " not found");
  return true;
}

}  // namespace shell
