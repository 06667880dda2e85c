// The command authority's answers: which grant records admit a page's command.
#include "shell/authority.hpp"

#include <algorithm>

#include "core/url_pattern_match.hpp"

namespace shell {

namespace {

// The manifest name under which the application's own commands would be tested.
constexpr std::string_view kAppManifest = "__app-acl__";

// The caller as the records are tested against it: a remote page's address is split once per
// request, not once per record.
struct Caller {
  RequestOrigin::Kind kind;
  std::optional<UrlParts> address;  // remote only; none when it cannot be read
  std::string_view window_label, webview_label;
};

bool origin_matches(const GrantOrigin& granted, const Caller& caller) {
  if (std::holds_alternative<OwnOrigin>(granted)) return caller.kind == RequestOrigin::Kind::Own;
  return caller.kind == RequestOrigin::Kind::Remote && caller.address &&
         url_pattern_matches(std::get<RemotePattern>(granted).pattern, *caller.address);
}

bool any_matches(const std::vector<WindowGlob>& globs, std::string_view label) {
  return std::any_of(globs.begin(), globs.end(),
                     [&](const WindowGlob& glob) { return glob.matches(label); });
}

// The web-view globs are asked first; the window globs only when none of those matches.
bool globs_match(const CommandGrant& grant, const Caller& caller) {
  return any_matches(grant.webview_globs, caller.webview_label) ||
         any_matches(grant.window_globs, caller.window_label);
}

std::vector<const CommandGrant*> matching(const std::vector<CommandGrant>& records,
                                          const Caller& caller) {
  std::vector<const CommandGrant*> found;
  for (const CommandGrant& grant : records) {
    if (!origin_matches(grant.origin, caller) || !globs_match(grant, caller)) continue;
    if (found.empty()) found.reserve(records.size());  // one allocation at most
    found.push_back(&grant);
  }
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
  // A command that is not granted is refused before the page's address is read at all.
  const auto allowed = capability.allowed.find(command);
  if (allowed == capability.allowed.end()) return std::nullopt;
  const Caller caller{
      origin.kind,
      origin.kind == RequestOrigin::Kind::Remote ? split_url(origin.url) : std::nullopt,
      window_label, webview_label};
  if (const auto denied = capability.denied.find(command);
      denied != capability.denied.end() && !matching(denied->second, caller).empty())
    return std::nullopt;
  auto granted = matching(allowed->second, caller);
  if (granted.empty()) return std::nullopt;
  return granted;
}

bool has_app_command_manifest(const CommandAuthority& authority) {
  return authority.manifests().contains(std::string(kAppManifest));
}

}  // namespace shell
