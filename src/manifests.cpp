/*
 * Builds one plug-in manifest per row of the constant table kManifests. Each command in a row's
 * space-separated list yields an "allow-" and a "deny-" permission, stored under its identifier,
 * and the row's default set is copied in its listed order. The row named "shell" also gets a JSON
 * schema for its command scope. build_manifests runs manifest_of over every row, with words
 * splitting the lists and hyphenated turning command names into identifier form.
 */
#include "manifests.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quellbrand {

namespace {

// The default-set description shared by every row that gives no text of its own.
constexpr std::string_view kPluginDefaults = "Default permissions for the plugin.";

// One manifest: its commands, sorted by name, and its default set. Lists are separated by
// spaces; the default set's members keep the order given here.
struct ManifestRow {
  // Key of the manifest in the map; the value "shell" also selects the scope schema in
  // manifest_of.
  std::string_view name;
  // Command names as pages call them, with underscores; only the permission identifiers get
  // hyphens.
  std::string_view commands;
  std::string_view default_description;
  // Identifiers copied as given into the default set; nothing checks them against the commands,
  // and a list with no words, as for "global-shortcut", gives a default set with no members.
  std::string_view default_members;
};

// Each row's default set may grant only part of its commands: "core:webview" lists twelve commands
// but its default set allows three, and "shell" allows only "allow-open" of its five.
constexpr ManifestRow kManifests[] = {
    {"core:app", "app_hide app_show default_window_icon name shell_version version",
     kPluginDefaults, "allow-version allow-name allow-shell-version"},
    {"core:event", "emit emit_to listen unlisten", kPluginDefaults,
     "allow-listen allow-unlisten allow-emit allow-emit-to"},
    {"core:image", "from_bytes from_path new rgba size", kPluginDefaults,
     "allow-new allow-from-bytes allow-from-path allow-rgba allow-size"},
    {"core:menu",
     "append create_default get insert is_checked is_enabled items new popup prepend remove "
     "remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
     "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text",
     kPluginDefaults,
     "allow-new allow-append allow-prepend allow-insert allow-remove allow-remove-at "
     "allow-items allow-get allow-popup allow-create-default allow-set-as-app-menu "
     "allow-set-as-window-menu allow-text allow-set-text allow-is-enabled allow-set-enabled "
     "allow-set-accelerator allow-set-as-windows-menu-for-nsapp "
     "allow-set-as-help-menu-for-nsapp allow-is-checked allow-set-checked allow-set-icon"},
    {"core:path", "basename dirname extname is_absolute join normalize resolve resolve_directory",
     kPluginDefaults,
     "allow-resolve-directory allow-resolve allow-normalize allow-join allow-dirname "
     "allow-extname allow-basename allow-is-absolute"},
    {"core:resources", "close", kPluginDefaults, "allow-close"},
    {"core:tray",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_menu "
     "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible",
     kPluginDefaults,
     "allow-new allow-get-by-id allow-remove-by-id allow-set-icon allow-set-menu "
     "allow-set-tooltip allow-set-title allow-set-visible allow-set-temp-dir-path "
     "allow-set-icon-as-template allow-set-show-menu-on-left-click"},
    {"core:webview",
     "create_webview create_webview_window internal_toggle_devtools print reparent "
     "set_webview_focus set_webview_position set_webview_size set_webview_zoom webview_close "
     "webview_position webview_size",
     kPluginDefaults, "allow-webview-position allow-webview-size allow-internal-toggle-devtools"},
    {"core:window",
     "available_monitors center close create current_monitor cursor_position destroy hide "
     "inner_position inner_size internal_toggle_maximize is_closable is_decorated is_focused "
     "is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable "
     "is_visible maximize minimize monitor_from_point outer_position outer_size "
     "primary_monitor request_user_attention scale_factor set_always_on_bottom "
     "set_always_on_top set_closable set_content_protected set_cursor_grab set_cursor_icon "
     "set_cursor_position set_cursor_visible set_decorations set_effects set_focus "
     "set_fullscreen set_icon set_ignore_cursor_events set_max_size set_maximizable "
     "set_min_size set_minimizable set_position set_progress_bar set_resizable set_shadow "
     "set_size set_size_constraints set_skip_taskbar set_title set_title_bar_style "
     "set_visible_on_all_workspaces show start_dragging start_resize_dragging theme title "
     "toggle_maximize unmaximize unminimize",
     kPluginDefaults,
     "allow-scale-factor allow-inner-position allow-outer-position allow-inner-size "
     "allow-outer-size allow-is-fullscreen allow-is-minimized allow-is-maximized "
     "allow-is-focused allow-is-decorated allow-is-resizable allow-is-maximizable "
     "allow-is-minimizable allow-is-closable allow-is-visible allow-title "
     "allow-current-monitor allow-primary-monitor allow-monitor-from-point "
     "allow-available-monitors allow-cursor-position allow-theme "
     "allow-internal-toggle-maximize"},
    {"dialog", "ask confirm message open save",
     "This permission set configures the types of dialogs\navailable from the dialog "
     "plugin.\n\n#### Granted Permissions\n\nAll dialog types are enabled.\n\n\n",
     "allow-ask allow-confirm allow-message allow-save allow-open"},
    {"global-shortcut", "is_registered register register_all unregister unregister_all",
     "No features are enabled by default, as we believe\nthe shortcuts can be inherently "
     "dangerous and it is\napplication specific if specific shortcuts should be\nregistered or "
     "unregistered.\n",
     ""},
    {"notification",
     "batch cancel check_permissions create_channel delete_channel get_active get_pending "
     "is_permission_granted list_channels notify permission_state register_action_types "
     "register_listener remove_active request_permission show",
     "This permission set configures which\nnotification features are by default "
     "exposed.\n\n#### Granted Permissions\n\nIt allows all notification related features.\n\n",
     "allow-is-permission-granted allow-request-permission allow-notify "
     "allow-register-action-types allow-register-listener allow-cancel allow-get-pending "
     "allow-remove-active allow-get-active allow-check-permissions allow-show allow-batch "
     "allow-list-channels allow-delete-channel allow-create-channel allow-permission-state"},
    {"positioner", "move_window", "Allows the move_window command", "allow-move-window"},
    {"shell", "execute kill open spawn stdin_write",
     "This permission set configures which\nshell functionality is exposed by "
     "default.\n\n#### Granted Permissions\n\nIt allows to use the `open` functionality "
     "without any specific\nscope pre-configured. It will allow opening `http(s)://`,\n`tel:` "
     "and `mailto:` links.\n",
     "allow-open"},
};

// Splits on single spaces and drops empty pieces, so doubled, leading or trailing spaces add no
// words. For "a  b ", at 0 finds the space at 1 and keeps "a"; at 2 finds a space at 2 and keeps
// nothing; at 3 finds 4 and keeps "b"; at 5 the loop stops.
std::vector<std::string> words(std::string_view list) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < list.size();) {
    // find gives npos once no space is left; clamping to the size lets the last word run to the
    // end, and at then becomes size + 1, which ends the loop.
    const std::size_t end = std::min(list.find(' ', at), list.size());
    if (end > at) out.emplace_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Takes the command by value and returns the changed copy, e.g. "set_as_app_menu" becomes
// "set-as-app-menu".
std::string hyphenated(std::string command) {
  for (auto& c : command)
    if (c == '_') c = '-';
  return command;
}

// The pair of permissions of one command: "allow-" or "deny-" and the command with hyphens.
shell::Permission permission_for(const std::string& command, bool allows) {
  // Each permission names exactly one command, in either its allowed or its denied list. For
  // ("emit_to", false) it gets identifier "deny-emit-to", denied_commands {"emit_to"} and the
  // description "Denies the emit_to command without any pre-configured scope."
  shell::Permission permission;
  permission.identifier = (allows ? "allow-" : "deny-") + hyphenated(command);
  (allows ? permission.allowed_commands : permission.denied_commands).push_back(command);
  // The description uses the command as given, with underscores, not the hyphenated identifier
  // form.
  permission.description = (allows ? "Enables the " : "Denies the ") + command +
                           " command without any pre-configured scope.";
  return permission;
}

// One entry of the command scope of the plug-in "shell": a program, with the arguments it may
// be given, that pages may be allowed to run.
shell::Json shell_scope_schema() {
  using shell::Json;
  // Optional boolean flag on a variable argument, false by default.
  const Json raw = {
      {"default", false},
      {"description",
       "Marks the validator as a raw regex, meaning the plugin should not make any modification "
       "at runtime.\n\nA raw regex is not enclosed in anchors, so it is not matched against the "
       "whole value: a value that only contains a matching part passes. Write such a regex with "
       "great care and anchor it yourself wherever needed."},
      {"type", "boolean"}};
  // The regex a variable's value must match; this object is nested under the "validator" property
  // of ShellAllowedArg.
  const Json validator = {
      {"description",
       "[regex] validator to require passed values to conform to an expected input.\n\nA value "
       "that the webview API passes to this variable must match the regex before the command "
       "runs. By default the regex is enclosed in `^` and `$`, so that it must match the whole "
       "value.\n\nAn example: `[a-z]+` is applied as `^[a-z]+$`; it accepts `abc` "
       "but not `abc1`.\n\n[regex]: https://www.pcre.org/current/doc/html/pcre2syntax.html"},
      {"type", "string"}};
  // An argument is either a fixed string or an object with a required "validator" and an optional
  // "raw"; additionalProperties false rejects any other key in that object.
  const Json allowed_arg = {
      {"anyOf",
       Json::array({{{"description",
                      "A non-configurable argument that is passed to the command in the order "
                      "it was specified."},
                     {"type", "string"}},
                    {{"additionalProperties", false},
                     {"description",
                      "A variable that is set while calling the command from the webview API."},
                     {"properties", {{"raw", raw}, {"validator", validator}}},
                     {"required", Json::array({"validator"})},
                     {"type", "object"}}})},
      {"description", "A command argument allowed to be executed by the webview API."}};
  // The whole argument list is either a boolean or an array whose items refer to ShellAllowedArg
  // through its definitions entry.
  const Json allowed_args = {
      {"anyOf",
       Json::array({{{"description",
                      "Use a simple boolean to allow all or disable all arguments to this "
                      "command configuration."},
                     {"type", "boolean"}},
                    {{"description",
                      "A specific set of [`ShellAllowedArg`] that are valid to call for the "
                      "command configuration."},
                     {"items", {{"$ref", "#/definitions/ShellAllowedArg"}}},
                     {"type", "array"}}})},
      {"description",
       "A set of command arguments allowed to be executed by the webview API.\n\n`true` allows "
       "any arguments to be passed to the command, and `false` allows no arguments at all. A "
       "list of [`ShellAllowedArg`] entries allows exactly the arguments that it describes: "
       "fixed texts and validated variables, in the order provided."}};
  // The four properties of one scope entry; "args" points at ShellAllowedArgs by an allOf wrapping
  // a single reference, and "sidecar" is a plain boolean.
  const Json properties = {
      {"args",
       {{"allOf", Json::array({{{"$ref", "#/definitions/ShellAllowedArgs"}}})},
        {"description", "The allowed arguments for the command execution."}}},
      {"cmd",
       {{"description",
         "The command name. It can start with a variable that resolves to a system base "
         "directory. The variables are: `$AUDIO`, `$CACHE`, `$CONFIG`, `$DATA`, `$LOCALDATA`, "
         "`$DESKTOP`, `$DOCUMENT`, `$DOWNLOAD`, `$EXE`, `$FONT`, `$HOME`, `$PICTURE`, `$PUBLIC`, "
         "`$RUNTIME`, `$TEMPLATE`, `$VIDEO`, `$RESOURCE`, `$APP`, `$LOG`, `$TEMP`, `$APPCONFIG`, "
         "`$APPDATA`, `$APPLOCALDATA`, `$APPCACHE`, `$APPLOG`."},
        {"type", "string"}}},
      {"name",
       {{"description",
         "The name for this allowed shell command configuration.\n\nThis name will be used "
         "inside of the webview API to call this command along with any specified arguments."},
        {"type", "string"}}},
      {"sidecar", {{"description", "If this command is a sidecar command."}, {"type", "boolean"}}}};
  // The two argument schemas sit under "definitions" so that the "#/definitions/…" references
  // above resolve inside this one document; every entry must carry all four properties.
  return {{"$schema", "http://json-schema.org/draft-07/schema#"},
          {"definitions", {{"ShellAllowedArg", allowed_arg}, {"ShellAllowedArgs", allowed_args}}},
          {"description", "A command allowed to be executed by the webview API."},
          {"properties", properties},
          {"required", Json::array({"args", "cmd", "name", "sidecar"})},
          {"title", "Entry"},
          {"type", "object"}};
}

// The default set always has the identifier "default", whatever the row.
shell::PluginManifest manifest_of(const ManifestRow& row) {
  shell::PluginManifest manifest;
  manifest.default_set = shell::PermissionSet{.identifier = "default",
                                              .description = std::string(row.default_description),
                                              .members = words(row.default_members)};
  // The allow- permissions of all commands, then the deny- ones.
  const auto commands = words(row.commands);
  // Allow and deny identifiers differ in their prefix, so the two passes never collide. A row with
  // the single command "close" gives the permissions "allow-close" and "deny-close".
  for (const bool allows : {true, false}) {
    for (const auto& command : commands) {
      auto permission = permission_for(command, allows);
      manifest.permissions.emplace(permission.identifier, std::move(permission));
    }
  }
  // Compared by name, so only the "shell" row gets a scope schema; every other manifest keeps
  // global_scope_schema as default-constructed.
  if (row.name == "shell") manifest.global_scope_schema = shell_scope_schema();
  return manifest;
}

}  // namespace

// Builds everything afresh on each call; row names in the table are all distinct, so every row
// gives its own map entry.
shell::ManifestMap build_manifests() {
  shell::ManifestMap manifests;
  for (const auto& row : kManifests) manifests.emplace(std::string(row.name), manifest_of(row));
  return manifests;
}

}  // namespace quellbrand
