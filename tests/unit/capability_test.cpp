// The page capability: the compiled-in source form resolved against the manifests, and the
// resolver's answers to source forms that are malformed or name nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "capability.hpp"
#include "maker_site.hpp"
#include "manifests.hpp"

namespace {

using KeyGrants = std::vector<std::pair<std::string, std::size_t>>;

// Builds the program's page capability once, on first use, and shares it across tests. A build
// failure throws with the resolver's message, which fails whichever test asked first.
const shell::PageCapability& capability() {
  static const shell::PageCapability table = [] {
    auto built = quellbrand::build_page_capability();
    if (!built) throw std::runtime_error(built.error().message);
    return std::move(built).value();
  }();
  return table;
}

// Every granted command key with its number of grants, as the program is meant to carry them.
KeyGrants expected_grants() {
  // The path is rooted at the source directory fixed at build time. Each kept line holds a key,
  // one space and a grant count; "plugin:x|y 2" reads as key plugin:x|y with 2 grants.
  std::ifstream file(QUELLBRAND_SOURCE_DIR "/tests/data/granted_commands.txt");
  EXPECT_TRUE(file);
  KeyGrants expected;
  for (std::string line; std::getline(file, line);) {
    // Empty lines and lines starting with # are skipped as comments.
    if (line.empty() || line.starts_with('#')) continue;
    const auto space = line.find(' ');
    expected.emplace_back(line.substr(0, space), std::stoul(line.substr(space + 1)));
  }
  return expected;
}

// Each grant resolves to two records, so every list length must be even. The halves are compared
// with the data file in the map's key order, and the totals pin 107 keys, 186 grants and 372
// records.
TEST(PageCapability, GrantsExactlyTheListedCommandsInKeyOrder) {
  KeyGrants resolved;
  std::size_t grants = 0, records = 0;
  for (const auto& [key, list] : capability().allowed) {
    ASSERT_EQ(list.size() % 2, 0u) << key;
    resolved.emplace_back(key, list.size() / 2);
    grants += list.size() / 2;
    records += list.size();
  }
  EXPECT_EQ(resolved, expected_grants());
  EXPECT_EQ(resolved.size(), 107u);
  EXPECT_EQ(grants, 186u);
  EXPECT_EQ(records, 372u);
  // The program's own capability carries no denials and no scopes of either kind.
  EXPECT_TRUE(capability().denied.empty());
  EXPECT_TRUE(capability().command_scopes.empty() && capability().global_scopes.empty());
}

// Records alternate. Even positions are own-origin records, and odd positions are remote records
// with the maker's https pattern. Each names only window main, with no web view and no scope.
TEST(PageCapability, EachGrantIsAnOwnAndAMakerSiteRecordForMain) {
  const std::string maker_site = "https://" + std::string(quellbrand::kMakerHost) + "/*";
  for (const auto& [key, list] : capability().allowed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const shell::CommandGrant& record = list[i];
      ASSERT_EQ(record.window_globs.size(), 1u) << key;
      EXPECT_EQ(record.window_globs[0].text(), "main");
      EXPECT_TRUE(record.webview_globs.empty());
      EXPECT_FALSE(record.scope_id);
      const auto* remote = std::get_if<shell::RemotePattern>(&record.origin);
      ASSERT_EQ(remote != nullptr, i % 2 == 1) << key << " record " << i;
      if (remote) {
        EXPECT_EQ(remote->text, maker_site);
      }
    }
  }
  // Every record compiled its own pattern: the maker's https pages match, whatever the path.
  const auto& remote =
      std::get<shell::RemotePattern>(capability().allowed.begin()->second[1].origin);
  // The first key's second record is a remote one. Its pattern accepts any path, query and
  // fragment on the maker host over https, but not plain http.
  EXPECT_TRUE(shell::url_pattern_matches(
      remote.pattern, "https://" + std::string(quellbrand::kMakerHost) + "/a/b?c=d#e"));
  EXPECT_FALSE(shell::url_pattern_matches(remote.pattern,
                                          "http://" + std::string(quellbrand::kMakerHost) + "/"));
}

// A small source form around the given members, resolved against the program's manifests.
shell::Result<shell::PageCapability> resolve(const std::string& members) {
  // The members text is spliced after a fixed prefix that already names window main, local pages
  // and one remote URL pattern. Callers pass only the permissions member, without braces.
  return quellbrand::resolve_page_capability(
      R"({"windows": ["main"], "local": true, "remote": {"urls": ["https://site.example/*"]}, )" +
          members + "}",
      quellbrand::build_manifests());
}

// Repeated references are not merged. allow-open directly and once more through shell:default give
// four open records, which is two grants of two records each. The deny reference gives two denied
// execute records.
TEST(PageCapability, RepeatedReferencesGiveRepeatedGrantsAndDenialsAreKept) {
  const auto resolved =
      resolve(R"("permissions": ["shell:allow-open", "shell:default", "shell:deny-execute"])");
  ASSERT_TRUE(resolved) << resolved.error().message;
  ASSERT_EQ(resolved->allowed.size(), 1u);
  EXPECT_EQ(resolved->allowed.at("plugin:shell|open").size(), 4u);
  ASSERT_EQ(resolved->denied.size(), 1u);
  EXPECT_EQ(resolved->denied.at("plugin:shell|execute").size(), 2u);
}

TEST(PageCapability, AFormThatCannotBeResolvedIsAnError) {
  const shell::ManifestMap manifests = quellbrand::build_manifests();
  // These forms fail in turn for: malformed JSON, a non-object, windows given as text, an empty
  // window list, local missing, local not a boolean, a non-text permission, and a URL that is not
  // a pattern.
  for (const std::string& source : {
           std::string("{"),
           std::string("[]"),
           std::string(R"({"windows": "main", "local": true, "permissions": []})"),
           std::string(R"({"windows": [], "local": true, "permissions": []})"),
           std::string(R"({"windows": ["main"], "permissions": ["shell:default"]})"),
           std::string(R"({"windows": ["main"], "local": "yes", "permissions": []})"),
           std::string(R"({"windows": ["main"], "local": true, "permissions": [5]})"),
           std::string(R"({"windows": ["main"], "remote": {"urls": ["not a pattern"]},
                           "permissions": ["shell:default"]})"),
       }) {
    EXPECT_FALSE(quellbrand::resolve_page_capability(source, manifests)) << source;
  }
  // Each reference is spliced into an otherwise valid form, so any failure comes from the
  // reference alone.
  for (const std::string reference :
       {"shell", "nowhere:default", "core:nowhere:default", "shell:allow-nothing",
        "shell:allow-open:default", "core:window:allow-set_title"}) {
    EXPECT_FALSE(resolve(R"("permissions": [")" + reference + R"("])")) << reference;
  }
}

}  // namespace
