// The command authority's answers: which grant records admit a page's command.
#include "shell/authority.hpp"

#include <algorithm>

namespace shell {

namespace {

// The manifest name under which the application's own commands would be tested.
constexpr std::string_view kAppManifest = "__app-acl__";

bool origin_matches(const GrantOrigin& granted, const RequestOrigin& request) {
  if (std::holds_alternative<OwnOrigin>(granted)) return request.kind == RequestOrigin::Kind::Own;
  return request.kind == RequestOrigin::Kind::Remote &&
         url_pattern_matches(std::get<RemotePattern>(granted).pattern, request.url);
}

bool any_matches(const std::vector<WindowGlob>& globs, std::string_view label) {
  return std::any_of(globs.begin(), globs.end(),
                     [&](const WindowGlob& glob) { return glob.matches(label); });
}

// The web-view globs are asked first; the window globs only when none of those matches.
bool globs_match(const CommandGrant& grant, std::string_view window_label,
                 std::string_view webview_label) {
  return any_matches(grant.webview_globs, webview_label) ||
         any_matches(grant.window_globs, window_label);
}

std::vector<const CommandGrant*> matching(const CommandGrantMap& map, std::string_view command,
                                          std::string_view window_label,
                                          std::string_view webview_label,
                                          const RequestOrigin& origin) {
  std::vector<const CommandGrant*> found;
  const auto entry = map.find(std::string(command));
  if (entry == map.end()) return found;
  for (const CommandGrant& grant : entry->second)
    if (origin_matches(grant.origin, origin) && globs_match(grant, window_label, webview_label))
      found.push_back(&grant);
  return found;
}

}  // namespace

std::optional<std::vector<CommandGrant>> insert_resolved_command(CommandGrantMap& map,
                                                                 std::string key,
                                                                 std::vector<CommandGrant> grants) {
  auto [at, inserted] = map.try_emplace(std::move(key), std::move(grants));
  if (inserted) return std::nullopt;
  // try_emplace left `grants` untouched when the key was present.
  return std::exchange(at->second, std::move(grants));
}

std::shared_ptr<CommandAuthority> build_command_authority(ManifestMap manifests,
                                                          PageCapability capability) {
  return std::make_shared<CommandAuthority>(std::move(manifests), std::move(capability));
}

std::optional<std::vector<const CommandGrant*>> resolve_command_access(
    const CommandAuthority& authority, std::string_view command, std::string_view window_label,
    std::string_view webview_label, const RequestOrigin& origin) {
  const PageCapability& capability = authority.capability();
  if (!matching(capability.denied, command, window_label, webview_label, origin).empty())
    return std::nullopt;
  auto granted = matching(capability.allowed, command, window_label, webview_label, origin);
  if (granted.empty()) return std::nullopt;
  return granted;
}

bool has_app_command_manifest(const CommandAuthority& authority) {
  return authority.manifests().contains(std::string(kAppManifest));
}

}  // namespace shell
