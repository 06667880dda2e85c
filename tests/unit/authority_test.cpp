// The command authority's rules beyond what the program's own capability exercises: denied
// records, web-view globs, and replacing a key's list.
#include <gtest/gtest.h>

#include "shell/authority.hpp"

namespace {

// Builds one grant from window globs and optional web-view globs. Each glob text is parsed and the
// parse result is dereferenced.
shell::CommandGrant record(std::vector<std::string_view> windows,
                           std::vector<std::string_view> webviews = {}) {
  shell::CommandGrant grant;
  for (const auto glob : windows) grant.window_globs.push_back(*shell::parse_window_glob(glob));
  for (const auto glob : webviews) grant.webview_globs.push_back(*shell::parse_window_glob(glob));
  return grant;
}

// The origin of the application's own pages, which carries no address.
const shell::RequestOrigin kOwn{shell::RequestOrigin::Kind::Own, {}};

// Key x has two allowed records and one denied record. Key y is granted only by web-view label.
TEST(CommandAuthority, DeniedRecordsComeFirstAndGlobsPickTheCaller) {
  shell::PageCapability capability;
  capability.allowed["plugin:a|x"].push_back(record({"*"}));
  capability.allowed["plugin:a|x"].push_back(record({"main"}));
  capability.denied["plugin:a|x"].push_back(record({"secret*"}));
  // Granted to one web view wherever it sits.
  capability.allowed["plugin:a|y"].push_back(record({}, {"panel"}));
  const auto authority = shell::build_command_authority({}, std::move(capability));

  // For window main, both allowed records (* and main) apply. The first pointer returned is the
  // first stored record, so results point into the authority's own capability.
  const auto main = shell::resolve_command_access(*authority, "plugin:a|x", "main", "main", kOwn);
  ASSERT_TRUE(main);
  EXPECT_EQ(main->size(), 2u);
  EXPECT_EQ(main->at(0), &authority->capability().allowed.at("plugin:a|x")[0]);
  // Window tools matches only the * record.
  const auto other =
      shell::resolve_command_access(*authority, "plugin:a|x", "tools", "tools", kOwn);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->size(), 1u);
  // secret-1 matches the denied glob secret*, and that refusal wins even though * allows it.
  EXPECT_FALSE(shell::resolve_command_access(*authority, "plugin:a|x", "secret-1", "v", kOwn));

  // The y grant has no window globs and one web-view glob, so the web-view label in the fourth
  // argument decides. A web view labelled panel passes inside window main, while one labelled main
  // fails even inside window panel.
  EXPECT_TRUE(shell::resolve_command_access(*authority, "plugin:a|y", "main", "panel", kOwn));
  EXPECT_FALSE(shell::resolve_command_access(*authority, "plugin:a|y", "panel", "main", kOwn));
  // An own-origin record does not admit a remote page.
  EXPECT_FALSE(shell::resolve_command_access(
      *authority, "plugin:a|x", "main", "main",
      {shell::RequestOrigin::Kind::Remote, "shell://localhost/index.html"}));
  // Without a manifest keyed __app-acl__ the authority reports no app command manifest. An empty
  // manifest under that key is enough to report one.
  EXPECT_FALSE(shell::has_app_command_manifest(*authority));
  shell::ManifestMap with_app_acl;
  with_app_acl["__app-acl__"] = {};
  EXPECT_TRUE(shell::has_app_command_manifest(
      *shell::build_command_authority(std::move(with_app_acl), {})));
}

// A remote page is tested by its address as the web view wrote it, once for each record.
TEST(CommandAuthority, RemoteRecordsTestThePageAddress) {
  // Three records for window main: one for own pages, one for any path on the site, and one for
  // the admin page only.
  shell::CommandGrant own = record({"main"});
  shell::CommandGrant remote = record({"main"});
  // The pattern's text is kept beside the compiled pattern.
  remote.origin = shell::RemotePattern{*shell::parse_url_pattern("https://www.pomo.example/*"),
                                       "https://www.pomo.example/*"};
  shell::CommandGrant admin = record({"main"});
  admin.origin = shell::RemotePattern{*shell::parse_url_pattern("https://www.pomo.example/admin"),
                                      "https://www.pomo.example/admin"};
  shell::PageCapability capability;
  capability.allowed["plugin:a|x"].push_back(std::move(own));
  capability.allowed["plugin:a|x"].push_back(std::move(remote));
  capability.allowed["plugin:a|x"].push_back(std::move(admin));
  const auto authority = shell::build_command_authority({}, std::move(capability));

  struct Case {
    std::string_view page;
    std::size_t records;
  };
  // The stray percent signs in the query and fragment still match only the wildcard record. /admin
  // matches both remote records. %61dmin is not decoded to admin, so it matches only the wildcard.
  // The http scheme and the unparsable text match no remote record, and the own record never
  // admits a remote page, so both give zero.
  const Case cases[] = {
      {"https://www.pomo.example/game/?ref=100%&id=7#50%", 1},
      {"https://www.pomo.example/admin", 2},
      {"https://www.pomo.example/%61dmin", 1},
      {"http://www.pomo.example/admin", 0},
      {"not an address", 0},
  };
  for (const Case& c : cases) {
    const auto granted =
        shell::resolve_command_access(*authority, "plugin:a|x", "main", "main",
                                      {shell::RequestOrigin::Kind::Remote, std::string(c.page)});
    // A refusal counts as zero records, so allowed and refused cases share one check.
    EXPECT_EQ(granted ? granted->size() : 0u, c.records) << c.page;
  }
}

// For a new key, insert_resolved_command returns nothing. For a present key, it returns the list
// it displaced, and the map keeps the new two-record list.
TEST(CommandAuthority, InsertingAPresentKeyGivesBackItsList) {
  shell::CommandGrantMap map;
  std::vector<shell::CommandGrant> first;
  first.push_back(record({"main"}));
  EXPECT_FALSE(shell::insert_resolved_command(map, "plugin:a|x", std::move(first)));
  std::vector<shell::CommandGrant> second;
  second.push_back(record({"one"}));
  second.push_back(record({"two"}));
  const auto replaced = shell::insert_resolved_command(map, "plugin:a|x", std::move(second));
  ASSERT_TRUE(replaced);
  ASSERT_EQ(replaced->size(), 1u);
  EXPECT_EQ(replaced->at(0).window_globs[0].text(), "main");
  EXPECT_EQ(map.at("plugin:a|x").size(), 2u);
}

}  // namespace
