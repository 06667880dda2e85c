// The plug-ins' permission manifests.
#include <gtest/gtest.h>

#include "manifests.hpp"

namespace {

using shell::ManifestMap;

const ManifestMap& manifests() {
  static const ManifestMap map = quellbrand::build_manifests();
  return map;
}

const std::vector<std::string>& members(std::string_view manifest) {
  return manifests().at(std::string(manifest)).default_set.value().members;
}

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
  EXPECT_EQ(names, (std::vector<std::string>{
                       "core:app", "core:event", "core:image", "core:menu", "core:path",
                       "core:resources", "core:tray", "core:webview", "core:window", "dialog",
                       "global-shortcut", "notification", "positioner", "shell"}));
  EXPECT_EQ(permissions, 332u);
  EXPECT_FALSE(manifests().contains("__app-acl__"));
}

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
      std::string hyphenated = commands[0];
      std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
      EXPECT_EQ(id, (allows ? "allow-" : "deny-") + hyphenated);
      EXPECT_EQ(permission.description, (allows ? "Enables the " : "Denies the ") + commands[0] +
                                            " command without any pre-configured scope.");
      const std::string twin = (allows ? "deny-" : "allow-") + hyphenated;
      EXPECT_TRUE(manifest.permissions.contains(twin)) << name << " " << twin;
    }
  }
  const auto& stdin_write = manifests().at("shell").permissions.at("allow-stdin-write");
  EXPECT_EQ(stdin_write.allowed_commands, std::vector<std::string>{"stdin_write"});
  const auto& granted = manifests().at("notification").permissions.at("deny-is-permission-granted");
  EXPECT_EQ(granted.denied_commands, std::vector<std::string>{"is_permission_granted"});
}

TEST(Manifests, DefaultSetsKeepTheirStoredOrder) {
  EXPECT_EQ(members("dialog"),
            (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message", "allow-save",
                                      "allow-open"}));
  EXPECT_EQ(members("core:app"),
            (std::vector<std::string>{"allow-version", "allow-name", "allow-shell-version"}));
  // Present, with no members.
  EXPECT_TRUE(members("global-shortcut").empty());
  EXPECT_EQ(manifests().at("global-shortcut").permissions.size(), 10u);
  EXPECT_EQ(members("notification").size(), 16u);
  EXPECT_EQ(members("notification").front(), "allow-is-permission-granted");
  EXPECT_EQ(members("core:window").size(), 23u);
  EXPECT_EQ(members("shell"), std::vector<std::string>{"allow-open"});
  EXPECT_EQ(manifests().at("positioner").default_set->description,
            "Allows the move_window command");
  EXPECT_EQ(manifests().at("dialog").default_set->description,
            "This permission set configures the types of dialogs\navailable from the dialog "
            "plugin.\n\n#### Granted Permissions\n\nAll dialog types are enabled.\n\n\n");
}

TEST(Manifests, ShellScopeSchemaDescribesOneCommandEntry) {
  const shell::Json& schema = manifests().at("shell").global_scope_schema.value();
  EXPECT_EQ(schema["$schema"], "http://json-schema.org/draft-07/schema#");
  EXPECT_EQ(schema["$schema"].get<std::string>().size(), 39u);
  EXPECT_EQ(schema["required"], shell::Json::array({"args", "cmd", "name", "sidecar"}));
  EXPECT_EQ(schema["title"], "Entry");
  EXPECT_EQ(schema["type"], "object");
  std::vector<std::string> keys;
  for (const auto& [key, value] : schema.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"$schema", "definitions", "description", "properties",
                                            "required", "title", "type"}));

  const shell::Json& arg = schema["definitions"]["ShellAllowedArg"];
  ASSERT_EQ(arg["anyOf"].size(), 2u);
  EXPECT_EQ(arg["anyOf"][0]["type"], "string");
  const shell::Json& variable = arg["anyOf"][1];
  EXPECT_EQ(variable["additionalProperties"], false);
  EXPECT_EQ(variable["required"], shell::Json::array({"validator"}));
  EXPECT_EQ(variable["properties"]["raw"]["default"], false);
  const auto args = schema["definitions"]["ShellAllowedArgs"];
  EXPECT_EQ(args["anyOf"][1]["items"], (shell::Json{{"$ref", "#/definitions/ShellAllowedArg"}}));
  EXPECT_EQ(schema["properties"]["args"]["allOf"],
            shell::Json::array({{{"$ref", "#/definitions/ShellAllowedArgs"}}}));

  // The four longer descriptions: their opening sentences and their lengths in bytes.
  const struct {
    std::string text;
    std::string_view opening;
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
  for (const auto& d : longer) {
    EXPECT_TRUE(d.text.starts_with(d.opening)) << d.text;
    EXPECT_EQ(d.text.size(), d.bytes) << d.text;
  }
  EXPECT_NE(longer[1].text.rfind("\n[regex]: https://"), std::string::npos);
  EXPECT_TRUE(longer[3].text.ends_with("`$APPCACHE`, `$APPLOG`."));
}

}  // namespace
