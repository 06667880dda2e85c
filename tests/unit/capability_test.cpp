// The resolved page capability, and its source form resolved against the manifests.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "capability.hpp"
#include "manifests.hpp"

namespace {

const shell::PageCapability& capability() {
  static const shell::PageCapability table = [] {
    auto built = quellbrand::build_page_capability();
    if (!built) throw std::runtime_error(built.error().message);
    return std::move(built).value();
  }();
  return table;
}

TEST(PageCapability, Holds107KeysWith186GrantsOf372Records) {
  const auto& allowed = capability().allowed;
  std::size_t records = 0;
  std::map<std::size_t, int> keys_by_grants;
  for (const auto& [key, list] : allowed) {
    EXPECT_TRUE(key.starts_with("plugin:")) << key;
    ASSERT_FALSE(list.empty()) << key;
    ASSERT_EQ(list.size() % 2, 0u) << key;
    records += list.size();
    ++keys_by_grants[list.size() / 2];
    // Pairs: the own origin, then the maker's site; one window glob "main" each, nothing else.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const shell::CommandGrant& record = list[i];
      EXPECT_EQ(std::holds_alternative<shell::RemotePattern>(record.origin), i % 2 == 1) << key;
      ASSERT_EQ(record.window_globs.size(), 1u);
      EXPECT_EQ(record.window_globs[0].text(), "main");
      EXPECT_TRUE(record.webview_globs.empty());
      EXPECT_FALSE(record.scope_id);
      if (const auto* remote = std::get_if<shell::RemotePattern>(&record.origin)) {
        EXPECT_EQ(remote->text, "https://" QUELLBRAND_MAKER_HOST "/*");
      }
    }
  }
  EXPECT_EQ(allowed.size(), 107u);
  EXPECT_EQ(records, 372u);
  EXPECT_EQ(keys_by_grants, (std::map<std::size_t, int>{{1, 29}, {2, 77}, {3, 1}}));
  EXPECT_EQ(allowed.at("plugin:window|set_title").size(), 2u);
  EXPECT_EQ(allowed.at("plugin:window|theme").size(), 6u);
  EXPECT_EQ(allowed.at("plugin:shell|open").size(), 4u);
  EXPECT_EQ(allowed.at("plugin:global-shortcut|register").size(), 2u);
  EXPECT_FALSE(allowed.contains("plugin:shell|execute"));
  EXPECT_FALSE(allowed.contains("plugin:global-shortcut|unregister_all"));
  EXPECT_FALSE(allowed.contains("plugin:window|set_size"));
  EXPECT_EQ(allowed.begin()->first, "plugin:app|name");
  EXPECT_EQ(allowed.rbegin()->first, "plugin:window|title");
  EXPECT_TRUE(capability().denied.empty());
  EXPECT_TRUE(capability().command_scopes.empty() && capability().global_scopes.empty());
}

// Resolves config/capability.json the way its permission references read: "core:default" is
// the default set of every core plug-in, "<manifest>:default" one manifest's default set, and
// "<manifest>:<identifier>" one permission. Each permission gives each command it allows one
// grant.
std::map<std::string, std::size_t> resolve_source_form() {
  std::ifstream file(QUELLBRAND_SOURCE_DIR "/config/capability.json");
  std::stringstream text;
  text << file.rdbuf();
  const shell::Json source = shell::Json::parse(text.str());
  const shell::ManifestMap manifests = quellbrand::build_manifests();

  std::map<std::string, std::size_t> grants;
  const auto grant = [&](const std::string& manifest, const std::string& identifier) {
    const std::string plugin = manifest.starts_with("core:") ? manifest.substr(5) : manifest;
    for (const auto& command : manifests.at(manifest).permissions.at(identifier).allowed_commands)
      ++grants["plugin:" + plugin + "|" + command];
  };
  const auto grant_defaults = [&](const std::string& manifest) {
    for (const auto& member : manifests.at(manifest).default_set->members) grant(manifest, member);
  };
  for (const std::string reference : source["permissions"]) {
    if (reference == "core:default") {
      for (const auto& [name, manifest] : manifests)
        if (name.starts_with("core:")) grant_defaults(name);
      continue;
    }
    const auto colon = reference.rfind(':');
    const std::string manifest = reference.substr(0, colon);
    const std::string identifier = reference.substr(colon + 1);
    if (identifier == "default")
      grant_defaults(manifest);
    else
      grant(manifest, identifier);
  }
  EXPECT_EQ(source["windows"], shell::Json::array({"main"}));
  EXPECT_EQ(source["remote"]["urls"], shell::Json::array({"https://@QUELLBRAND_MAKER_HOST@/*"}));
  return grants;
}

TEST(PageCapability, IsItsSourceFormResolved) {
  std::map<std::string, std::size_t> compiled;
  for (const auto& [key, list] : capability().allowed) compiled[key] = list.size() / 2;
  EXPECT_EQ(compiled, resolve_source_form());
}

}  // namespace
