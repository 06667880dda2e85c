#include "capability.hpp"

#include <string>

namespace quellbrand {

namespace {

constexpr std::string_view kMainWindow = "main";

// A granted command and how many grants admit it. The table is the capability's source form
// (config/capability.json) resolved against the manifests, in key order.
struct GrantedCommand {
  std::string_view plugin;
  std::string_view command;
  int grants;
};

constexpr GrantedCommand kGranted[] = {
    {"app", "name", 2},
    {"app", "shell_version", 2},
    {"app", "version", 2},
    {"dialog", "ask", 1},
    {"dialog", "confirm", 1},
    {"dialog", "message", 1},
    {"dialog", "open", 1},
    {"dialog", "save", 1},
    {"event", "emit", 2},
    {"event", "emit_to", 2},
    {"event", "listen", 2},
    {"event", "unlisten", 2},
    {"global-shortcut", "is_registered", 1},
    {"global-shortcut", "register", 1},
    {"global-shortcut", "unregister", 1},
    {"image", "from_bytes", 2},
    {"image", "from_path", 2},
    {"image", "new", 2},
    {"image", "rgba", 2},
    {"image", "size", 2},
    {"menu", "append", 2},
    {"menu", "create_default", 2},
    {"menu", "get", 2},
    {"menu", "insert", 2},
    {"menu", "is_checked", 2},
    {"menu", "is_enabled", 2},
    {"menu", "items", 2},
    {"menu", "new", 2},
    {"menu", "popup", 2},
    {"menu", "prepend", 2},
    {"menu", "remove", 2},
    {"menu", "remove_at", 2},
    {"menu", "set_accelerator", 2},
    {"menu", "set_as_app_menu", 2},
    {"menu", "set_as_help_menu_for_nsapp", 2},
    {"menu", "set_as_window_menu", 2},
    {"menu", "set_as_windows_menu_for_nsapp", 2},
    {"menu", "set_checked", 2},
    {"menu", "set_enabled", 2},
    {"menu", "set_icon", 2},
    {"menu", "set_text", 2},
    {"menu", "text", 2},
    {"notification", "batch", 1},
    {"notification", "cancel", 1},
    {"notification", "check_permissions", 1},
    {"notification", "create_channel", 1},
    {"notification", "delete_channel", 1},
    {"notification", "get_active", 1},
    {"notification", "get_pending", 1},
    {"notification", "is_permission_granted", 1},
    {"notification", "list_channels", 1},
    {"notification", "notify", 1},
    {"notification", "permission_state", 1},
    {"notification", "register_action_types", 1},
    {"notification", "register_listener", 1},
    {"notification", "remove_active", 1},
    {"notification", "request_permission", 1},
    {"notification", "show", 1},
    {"path", "basename", 2},
    {"path", "dirname", 2},
    {"path", "extname", 2},
    {"path", "is_absolute", 2},
    {"path", "join", 2},
    {"path", "normalize", 2},
    {"path", "resolve", 2},
    {"path", "resolve_directory", 2},
    {"positioner", "move_window", 1},
    {"resources", "close", 2},
    {"shell", "open", 2},
    {"tray", "get_by_id", 2},
    {"tray", "new", 2},
    {"tray", "remove_by_id", 2},
    {"tray", "set_icon", 2},
    {"tray", "set_icon_as_template", 2},
    {"tray", "set_menu", 2},
    {"tray", "set_show_menu_on_left_click", 2},
    {"tray", "set_temp_dir_path", 2},
    {"tray", "set_title", 2},
    {"tray", "set_tooltip", 2},
    {"tray", "set_visible", 2},
    {"webview", "internal_toggle_devtools", 1},
    {"webview", "webview_position", 1},
    {"webview", "webview_size", 1},
    {"window", "available_monitors", 2},
    {"window", "current_monitor", 2},
    {"window", "cursor_position", 2},
    {"window", "inner_position", 2},
    {"window", "inner_size", 2},
    {"window", "internal_toggle_maximize", 2},
    {"window", "is_closable", 2},
    {"window", "is_decorated", 2},
    {"window", "is_focused", 2},
    {"window", "is_fullscreen", 2},
    {"window", "is_maximizable", 2},
    {"window", "is_maximized", 2},
    {"window", "is_minimizable", 2},
    {"window", "is_minimized", 2},
    {"window", "is_resizable", 2},
    {"window", "is_visible", 2},
    {"window", "monitor_from_point", 2},
    {"window", "outer_position", 2},
    {"window", "outer_size", 2},
    {"window", "primary_monitor", 2},
    {"window", "scale_factor", 2},
    {"window", "set_title", 1},
    {"window", "theme", 3},
    {"window", "title", 2},
};

// One grant: a record for the own origin, then one for the maker's site. Every record compiles
// its own glob and pattern.
shell::Result<void> append_grant(std::vector<shell::CommandGrant>& records) {
  for (const bool remote : {false, true}) {
    auto glob = shell::parse_window_glob(kMainWindow);
    if (!glob) return glob.error();
    shell::CommandGrant record;
    record.window_globs.push_back(std::move(glob).value());
    if (remote) {
      auto pattern = shell::parse_url_pattern(kMakerSitePattern);
      if (!pattern) return pattern.error();
      record.origin =
          shell::RemotePattern{std::move(pattern).value(), std::string(kMakerSitePattern)};
    }
    records.push_back(std::move(record));
  }
  return {};
}

}  // namespace

shell::Result<shell::PageCapability> build_page_capability() {
  shell::PageCapability capability;
  for (const GrantedCommand& granted : kGranted) {
    const std::string key =
        "plugin:" + std::string(granted.plugin) + "|" + std::string(granted.command);
    std::vector<shell::CommandGrant> records;
    records.reserve(2 * static_cast<std::size_t>(granted.grants));
    for (int i = 0; i < granted.grants; ++i)
      if (auto r = append_grant(records); !r) return r.error();
    // No key is listed twice, so nothing is replaced.
    (void)shell::insert_resolved_command(capability.allowed, key, std::move(records));
  }
  return capability;
}

}  // namespace quellbrand
