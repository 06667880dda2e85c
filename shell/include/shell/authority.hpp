// The command authority: which page may call which command of the shell and its plug-ins. It
// keeps the plug-ins' permission manifests and the resolved page capability.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell {

// ---- Permission manifests -------------------------------------------------------------------

struct Permission {
  std::string identifier;
  std::vector<std::string> allowed_commands;  // command names, with underscores
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<Json>> allowed_scope;
  std::optional<std::vector<Json>> denied_scope;
  std::optional<std::vector<std::uint8_t>> codes;
  std::uint64_t number = 0;  // zero: absent
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;  // permission identifiers, in stored order
};

struct PluginManifest {
  std::optional<PermissionSet> default_set;
  std::optional<Json> global_scope_schema;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> sets;
};

// Manifest name ("core:window", "dialog", ...) to manifest.
using ManifestMap = std::map<std::string, PluginManifest>;

// ---- Compiled patterns ----------------------------------------------------------------------

// A glob over window or web-view labels, matched with fnmatch(3).
class WindowGlob {
 public:
  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  friend Result<WindowGlob> parse_window_glob(std::string_view text);
  std::string text_;
  bool literal_ = false;  // no wildcard, bracket or escape: matches only itself
};

Result<WindowGlob> parse_window_glob(std::string_view text);

// One component of a URL pattern: fixed text, "*" (anything, possibly nothing) and ":name"
// groups (one or more characters up to the component's delimiter).
struct PatternPart {
  enum class Kind { Fixed, Wildcard, Segment };
  Kind kind = Kind::Fixed;
  std::string text;  // Fixed: the text; Segment: the group's name
};
using PatternComponent = std::vector<PatternPart>;

// A URL pattern read from a constructor string such as "https://host/*".
struct UrlPattern {
  PatternComponent protocol, username, password, hostname, port, pathname, search, hash;
};

Result<UrlPattern> parse_url_pattern(std::string_view text);
// Whether the address matches; an address that cannot be read does not.
bool url_pattern_matches(const UrlPattern& pattern, std::string_view address);

// ---- Page capability ------------------------------------------------------------------------

struct OwnOrigin {};
struct RemotePattern {
  UrlPattern pattern;
  std::string text;  // the text the pattern was compiled from
};
using GrantOrigin = std::variant<OwnOrigin, RemotePattern>;

// One record of a command's grant list.
struct CommandGrant {
  std::optional<std::uint64_t> scope_id;
  std::vector<WindowGlob> window_globs;
  std::vector<WindowGlob> webview_globs;
  GrantOrigin origin;
};

// Scope entries of a command or a plug-in.
struct ScopeEntries {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

// Command key ("plugin:window|title") to its grant records; looked up by a request's text as it is.
using CommandGrantMap = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct PageCapability {
  CommandGrantMap allowed;
  CommandGrantMap denied;
  std::map<std::uint64_t, ScopeEntries> command_scopes;
  std::map<std::string, ScopeEntries> global_scopes;
};

// Inserts a key with its list; gives back the list it replaced, if any.
std::optional<std::vector<CommandGrant>> insert_resolved_command(CommandGrantMap& map,
                                                                 std::string key,
                                                                 std::vector<CommandGrant> grants);

// ---- The authority --------------------------------------------------------------------------

// Where a command request comes from, as the shell classifies the calling page.
struct RequestOrigin {
  enum class Kind { Own, Remote };
  Kind kind = Kind::Remote;
  std::string url;  // the calling page's address, for a remote origin
};

class CommandAuthority {
 public:
  CommandAuthority(ManifestMap manifests, PageCapability capability)
      : manifests_(std::move(manifests)), capability_(std::move(capability)) {}

  const ManifestMap& manifests() const { return manifests_; }
  const PageCapability& capability() const { return capability_; }

 private:
  ManifestMap manifests_;
  PageCapability capability_;
};

std::shared_ptr<CommandAuthority> build_command_authority(ManifestMap manifests,
                                                          PageCapability capability);

// The records that grant `command` to the caller, in stored order, or none. A denied record
// that matches refuses the command outright. The authority is never written after it is built,
// and the shell asks it on the main thread only: no lock.
std::optional<std::vector<const CommandGrant*>> resolve_command_access(
    const CommandAuthority& authority, std::string_view command, std::string_view window_label,
    std::string_view webview_label, const RequestOrigin& origin);

// Whether the application's own commands are tested too.
bool has_app_command_manifest(const CommandAuthority& authority);

}  // namespace shell
