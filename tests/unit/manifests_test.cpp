// The plug-ins' permission manifests.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "manifests.hpp"

namespace {

using shell::ManifestMap;

// Builds the manifest map once per test process and returns the same instance to every test.
const ManifestMap& manifests() {
  static const ManifestMap map = quellbrand::build_manifests();
  return map;
}

// Walks each manifest once and totals its permissions. It checks that each manifest has a default
// set named "default" and no other sets, and that only "shell" has a global scope schema.
TEST(Manifests, FourteenInKeyOrderWith332Permissions) {
  std::vector<std::string> names;
  std::size_t permissions = 0;
  for (const auto& [name, manifest] : manifests()) {
    names.push_back(name);
    permissions += manifest.permissions.size();
    ASSERT_TRUE(manifest.default_set) << name;
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_TRUE(manifest.sets.empty());
    EXPECT_EQ(manifest.global_scope_schema.has_value(), name == "shell") << name;
    // Every member of a default set is a permission of the same manifest.
    for (const auto& member : manifest.default_set->members)
      EXPECT_TRUE(manifest.permissions.contains(member)) << name << " " << member;
  }
  // The expected names are in byte order. The tests therefore rely on iteration following sorted
  // keys, which puts every "core:" entry before "dialog".
  EXPECT_EQ(names, (std::vector<std::string>{
                       "core:app", "core:event", "core:image", "core:menu", "core:path",
                       "core:resources", "core:tray", "core:webview", "core:window", "dialog",
                       "global-shortcut", "notification", "positioner", "shell"}));
  // 332 is two permissions per command times 166 commands. The next two tests check those two
  // facts separately.
  EXPECT_EQ(permissions, 332u);
  // The key "__app-acl__" must not appear among these manifests.
  EXPECT_FALSE(manifests().contains("__app-acl__"));
}

// Each manifest's commands, by name and in name order.
const std::vector<std::pair<std::string, std::vector<std::string>>> kCommandsByManifest = {
    {"core:app",
     {"app_hide", "app_show", "default_window_icon", "name", "shell_version", "version"}},
    {"core:event", {"emit", "emit_to", "listen", "unlisten"}},
    {"core:image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"core:menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"core:path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"core:resources", {"close"}},
    {"core:tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible"}},
    {"core:webview",
     {"create_webview", "create_webview_window", "internal_toggle_devtools", "print", "reparent",
      "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom",
      "webview_close", "webview_position", "webview_size"}},
    {"core:window",
     {"available_monitors",
      "center",
      "close",
      "create",
      "current_monitor",
      "cursor_position",
      "destroy",
      "hide",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_closable",
      "is_decorated",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "maximize",
      "minimize",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "request_user_attention",
      "scale_factor",
      "set_always_on_bottom",
      "set_always_on_top",
      "set_closable",
      "set_content_protected",
      "set_cursor_grab",
      "set_cursor_icon",
      "set_cursor_position",
      "set_cursor_visible",
      "set_decorations",
      "set_effects",
      "set_focus",
      "set_fullscreen",
      "set_icon",
      "set_ignore_cursor_events",
      "set_max_size",
      "set_maximizable",
      "set_min_size",
      "set_minimizable",
      "set_position",
      "set_progress_bar",
      "set_resizable",
      "set_shadow",
      "set_size",
      "set_size_constraints",
      "set_skip_taskbar",
      "set_title",
      "set_title_bar_style",
      "set_visible_on_all_workspaces",
      "show",
      "start_dragging",
      "start_resize_dragging",
      "theme",
      "title",
      "toggle_maximize",
      "unmaximize",
      "unminimize"}},
    {"dialog", {"ask", "confirm", "message", "open", "save"}},
    {"global-shortcut",
     {"is_registered", "register", "register_all", "unregister", "unregister_all"}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
      "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
      "register_action_types", "register_listener", "remove_active", "request_permission", "show"}},
    {"positioner", {"move_window"}},
    {"shell", {"execute", "kill", "open", "spawn", "stdin_write"}},
};

// Rebuilds each manifest's command list from its allow- permissions and compares the whole result
// with kCommandsByManifest. A missing, extra or reordered command in any manifest fails the test.
TEST(Manifests, EachListsItsCommandsByName) {
  std::vector<std::pair<std::string, std::vector<std::string>>> built;
  std::size_t commands = 0;
  for (const auto& [name, manifest] : manifests()) {
    // The commands are those the allow- permissions name, in identifier order, which for these
    // names is also name order.
    std::vector<std::string> allowed;
    // Deny- permissions are skipped here. Their single commands are matched to allow- twins in the
    // next test.
    for (const auto& [id, permission] : manifest.permissions)
      if (id.starts_with("allow-"))
        allowed.insert(allowed.end(), permission.allowed_commands.begin(),
                       permission.allowed_commands.end());
    commands += allowed.size();
    built.emplace_back(name, std::move(allowed));
  }
  EXPECT_EQ(built, kCommandsByManifest);
  // 166 is the sum of the lists above. core:window alone gives 65 and core:menu 22.
  EXPECT_EQ(commands, 166u);
}

// Every permission allows or denies exactly one command and has no scope, codes or number. Its
// identifier comes from hyphenating the command, its description is fixed, and a twin of the
// opposite kind exists in the same manifest.
TEST(Manifests, EveryCommandHasAnAllowAndADenyPermission) {
  for (const auto& [name, manifest] : manifests()) {
    for (const auto& [id, permission] : manifest.permissions) {
      EXPECT_EQ(permission.identifier, id);
      EXPECT_FALSE(permission.allowed_scope || permission.denied_scope || permission.codes);
      EXPECT_EQ(permission.number, 0u);
      const bool allows = id.starts_with("allow-");
      const auto& commands = allows ? permission.allowed_commands : permission.denied_commands;
      ASSERT_EQ(commands.size(), 1u) << id;
      EXPECT_TRUE((allows ? permission.denied_commands : permission.allowed_commands).empty());
      // Underscores become hyphens only in the identifier. The command set_title gives
      // allow-set-title and deny-set-title.
      std::string hyphenated = commands[0];
      std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
      EXPECT_EQ(id, (allows ? "allow-" : "deny-") + hyphenated);
      // The description keeps the underscores, for example "Enables the set_title command without
      // any pre-configured scope."
      EXPECT_EQ(permission.description, (allows ? "Enables the " : "Denies the ") + commands[0] +
                                            " command without any pre-configured scope.");
      // Identifiers are unique and each names one command, so requiring every twin pairs allow-
      // and deny- entries one to one.
      const std::string twin = (allows ? "deny-" : "allow-") + hyphenated;
      EXPECT_TRUE(manifest.permissions.contains(twin)) << name << " " << twin;
    }
  }
  // Spot checks on commands whose underscores differ from their identifiers' hyphens, one allow-
  // and one deny-.
  const auto& stdin_write = manifests().at("shell").permissions.at("allow-stdin-write");
  EXPECT_EQ(stdin_write.allowed_commands, std::vector<std::string>{"stdin_write"});
  const auto& granted = manifests().at("notification").permissions.at("deny-is-permission-granted");
  EXPECT_EQ(granted.denied_commands, std::vector<std::string>{"is_permission_granted"});
}

// Each manifest's default set: its description and its members in stored order, which is not
// sorted ("dialog" lists "allow-save" before "allow-open"). "global-shortcut" has a set with no
// members, not an absent one.
using DefaultSet = std::tuple<std::string, std::string, std::vector<std::string>>;
// Descriptions are compared byte for byte, including embedded newlines, markdown headings and
// trailing newlines; dialog's description ends with three.
const std::vector<DefaultSet> kDefaultSets = {
    {"core:app",
     "Default permissions for the plugin.",
     {"allow-version", "allow-name", "allow-shell-version"}},
    {"core:event",
     "Default permissions for the plugin.",
     {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
    {"core:image",
     "Default permissions for the plugin.",
     {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
    {"core:menu",
     "Default permissions for the plugin.",
     {"allow-new",
      "allow-append",
      "allow-prepend",
      "allow-insert",
      "allow-remove",
      "allow-remove-at",
      "allow-items",
      "allow-get",
      "allow-popup",
      "allow-create-default",
      "allow-set-as-app-menu",
      "allow-set-as-window-menu",
      "allow-text",
      "allow-set-text",
      "allow-is-enabled",
      "allow-set-enabled",
      "allow-set-accelerator",
      "allow-set-as-windows-menu-for-nsapp",
      "allow-set-as-help-menu-for-nsapp",
      "allow-is-checked",
      "allow-set-checked",
      "allow-set-icon"}},
    {"core:path",
     "Default permissions for the plugin.",
     {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname",
      "allow-extname", "allow-basename", "allow-is-absolute"}},
    {"core:resources", "Default permissions for the plugin.", {"allow-close"}},
    {"core:tray",
     "Default permissions for the plugin.",
     {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
      "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
      "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"}},
    {"core:webview",
     "Default permissions for the plugin.",
     {"allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
    {"core:window",
     "Default permissions for the plugin.",
     {"allow-scale-factor",
      "allow-inner-position",
      "allow-outer-position",
      "allow-inner-size",
      "allow-outer-size",
      "allow-is-fullscreen",
      "allow-is-minimized",
      "allow-is-maximized",
      "allow-is-focused",
      "allow-is-decorated",
      "allow-is-resizable",
      "allow-is-maximizable",
      "allow-is-minimizable",
      "allow-is-closable",
      "allow-is-visible",
      "allow-title",
      "allow-current-monitor",
      "allow-primary-monitor",
      "allow-monitor-from-point",
      "allow-available-monitors",
      "allow-cursor-position",
      "allow-theme",
      "allow-internal-toggle-maximize"}},
    {"dialog",
     "This permission set configures the types of dialogs\navailable from the dialog "
     "plugin.\n\n#### Granted Permissions\n\nAll dialog types are enabled.\n\n\n",
     {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}},
    {"global-shortcut",
     "No features are enabled by default, as we believe\nthe shortcuts can be inherently dangerous "
     "and it is\napplication specific if specific shortcuts should be\nregistered or "
     "unregistered.\n",
     {}},
    {"notification",
     "This permission set configures which\nnotification features are by default exposed.\n\n#### "
     "Granted Permissions\n\nIt allows all notification related features.\n\n",
     {"allow-is-permission-granted", "allow-request-permission", "allow-notify",
      "allow-register-action-types", "allow-register-listener", "allow-cancel", "allow-get-pending",
      "allow-remove-active", "allow-get-active", "allow-check-permissions", "allow-show",
      "allow-batch", "allow-list-channels", "allow-delete-channel", "allow-create-channel",
      "allow-permission-state"}},
    {"positioner", "Allows the move_window command", {"allow-move-window"}},
    {"shell",
     "This permission set configures which\nshell functionality is exposed by default.\n\n#### "
     "Granted Permissions\n\nIt allows to use the `open` functionality without any specific\nscope "
     "pre-configured. It will allow opening `http(s)://`,\n`tel:` and `mailto:` links.\n",
     {"allow-open"}},

};

// Compares whole tuples, so the order of manifests, the order of each set's members and every byte
// of each description must all match.
TEST(Manifests, DefaultSetsKeepTheirDescriptionsAndStoredOrder) {
  std::vector<DefaultSet> built;
  for (const auto& [name, manifest] : manifests()) {
    ASSERT_TRUE(manifest.default_set) << name;
    built.emplace_back(name, manifest.default_set->description, manifest.default_set->members);
  }
  EXPECT_EQ(built, kDefaultSets);
}

// Checks the shell manifest's global scope schema: its top-level fields, the two forms an argument
// may take, the references between definitions, and four long descriptions by opening and length.
TEST(Manifests, ShellScopeSchemaDescribesOneCommandEntry) {
  // value() throws std::bad_optional_access if the shell manifest has no schema.
  const shell::Json& schema = manifests().at("shell").global_scope_schema.value();
  EXPECT_EQ(schema["$schema"], "http://json-schema.org/draft-07/schema#");
  EXPECT_EQ(schema["$schema"].get<std::string>().size(), 39u);
  EXPECT_EQ(schema["required"], shell::Json::array({"args", "cmd", "name", "sidecar"}));
  EXPECT_EQ(schema["title"], "Entry");
  EXPECT_EQ(schema["type"], "object");
  std::vector<std::string> keys;
  // The expected key list is sorted, so this relies on the object iterating its keys in that
  // order.
  for (const auto& [key, value] : schema.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"$schema", "definitions", "description", "properties",
                                            "required", "title", "type"}));

  // An allowed argument is either a plain string or an object that requires a validator, admits no
  // other properties, and defaults raw to false.
  const shell::Json& arg = schema["definitions"]["ShellAllowedArg"];
  ASSERT_EQ(arg["anyOf"].size(), 2u);
  EXPECT_EQ(arg["anyOf"][0]["type"], "string");
  const shell::Json& variable = arg["anyOf"][1];
  EXPECT_EQ(variable["additionalProperties"], false);
  EXPECT_EQ(variable["required"], shell::Json::array({"validator"}));
  EXPECT_EQ(variable["properties"]["raw"]["default"], false);
  // In its second form, an argument list is an array of ShellAllowedArg references. The args
  // property reaches that list through allOf.
  const auto args = schema["definitions"]["ShellAllowedArgs"];
  EXPECT_EQ(args["anyOf"][1]["items"], (shell::Json{{"$ref", "#/definitions/ShellAllowedArg"}}));
  EXPECT_EQ(schema["properties"]["args"]["allOf"],
            shell::Json::array({{{"$ref", "#/definitions/ShellAllowedArgs"}}}));

  // The four longer descriptions: their opening sentences and their lengths in bytes.
  const struct {
    std::string text;
    std::string_view opening;
    // std::string::size counts bytes, so a multibyte character adds more than one.
    std::size_t bytes;
  } longer[] = {
      {variable["properties"]["raw"]["description"],
       "Marks the validator as a raw regex, meaning the plugin should not make any modification "
       "at runtime.",
       312},
      {variable["properties"]["validator"]["description"],
       "[regex] validator to require passed values to conform to an expected input.", 409},
      {args["description"], "A set of command arguments allowed to be executed by the webview API.",
       313},
      {schema["properties"]["cmd"]["description"],
       "The command name. It can start with a variable that resolves to a system base directory.",
       388},
  };
  // Comparing only the opening and the length pins each description's size without repeating its
  // full text.
  for (const auto& d : longer) {
    EXPECT_TRUE(d.text.starts_with(d.opening)) << d.text;
    EXPECT_EQ(d.text.size(), d.bytes) << d.text;
  }
  // The validator description must contain, at the start of a line, a markdown link definition for
  // the [regex] label its opening uses.
  EXPECT_NE(longer[1].text.rfind("\n[regex]: https://"), std::string::npos);
  // The cmd description must close its list of variables with `$APPLOG`.
  EXPECT_TRUE(longer[3].text.ends_with("`$APPCACHE`, `$APPLOG`."));
}

}  // namespace
