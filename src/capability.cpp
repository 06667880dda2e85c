/*
 * Turns the capability's JSON source form into a PageCapability. read_source_form checks the
 * fields, and reach resolves each permission reference against the manifests. Each time a
 * reference reaches a command key, that key's allowed or denied count goes up by one. fill then
 * turns each count into that many grants. Each grant becomes one CommandGrant per origin, own
 * origin first and then each remote pattern, and every record compiles its window globs afresh.
 * The first malformed field, unknown reference or uncompilable glob or pattern ends resolution
 * with its error.
 */
#include "capability.hpp"

#include <map>
#include <string>
#include <vector>

#include "embedded.hpp"
#include "maker_site.hpp"

namespace quellbrand {

namespace {

using shell::Json;
using shell::make_error;

constexpr std::string_view kCorePrefix = "core:";
// Matched whole before any colon split, so it is never read as manifest "core" with set "default".
constexpr std::string_view kAllCoreDefaults = "core:default";
constexpr std::string_view kDefaultSet = "default";

struct SourceForm {
  std::vector<std::string> windows;
  bool own_origin = false;
  std::vector<std::string> remote_patterns;
  std::vector<std::string> permissions;
};

// The texts of the array `key` of `object`; none when the key is absent.
shell::Result<std::vector<std::string>> texts_at(const Json& object, const std::string& key) {
  std::vector<std::string> texts;
  const auto found = object.find(key);
  if (found == object.end()) return texts;
  if (!found->is_array()) return make_error("the capability's \"" + key + "\" is not a list");
  for (const Json& item : *found) {
    if (!item.is_string())
      return make_error("the capability's \"" + key + "\" holds something other than a text");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

shell::Result<SourceForm> read_source_form(std::string_view source) {
  // Parsing without exceptions yields a discarded value on a syntax error, which is refused
  // together with any non-object top level.
  const Json form = Json::parse(source.begin(), source.end(), nullptr, false);
  if (form.is_discarded() || !form.is_object())
    return make_error("the capability's source form is not a JSON object");
  SourceForm read;
  // "windows" and "permissions" are read alike; an absent key leaves its list empty.
  for (auto [key, list] :
       {std::pair{"windows", &read.windows}, {"permissions", &read.permissions}}) {
    auto texts = texts_at(form, key);
    if (!texts) return texts.error();
    *list = std::move(texts).value();
  }
  // An absent "local" leaves the own origin ungranted.
  if (const auto local = form.find("local"); local != form.end()) {
    if (!local->is_boolean()) return make_error("the capability's \"local\" is not a switch");
    read.own_origin = local->get<bool>();
  }
  if (const auto remote = form.find("remote"); remote != form.end()) {
    if (!remote->is_object()) return make_error("the capability's \"remote\" is not an object");
    auto patterns = texts_at(*remote, "urls");
    if (!patterns) return patterns.error();
    read.remote_patterns = std::move(patterns).value();
  }
  // A form must grant at least one window and at least one origin. An empty permissions list
  // passes and yields empty command maps.
  if (read.windows.empty()) return make_error("the capability grants no window");
  if (!read.own_origin && read.remote_patterns.empty())
    return make_error("the capability grants no origin");
  return read;
}

// How many grants each command key is reached by, allowed and denied.
struct Reached {
  std::map<std::string, std::size_t> allowed;
  std::map<std::string, std::size_t> denied;
};

// "plugin:" + the plug-in's name (its manifest's, without "core:") + "|" + the command.
std::string command_key(std::string_view manifest, std::string_view command) {
  // For example "core:window" with "show" gives "plugin:window|show", while "dialog" with "show"
  // gives "plugin:dialog|show".
  if (manifest.starts_with(kCorePrefix)) manifest.remove_prefix(kCorePrefix.size());
  return std::string("plugin:").append(manifest).append("|").append(command);
}

shell::Result<void> reach_permission(Reached& reached, const std::string& manifest_name,
                                     const shell::PluginManifest& manifest,
                                     const std::string& identifier) {
  const auto found = manifest.permissions.find(identifier);
  if (found == manifest.permissions.end())
    return make_error("the capability names the unknown permission " + manifest_name + ":" +
                      identifier);
  // Each listing adds one to the count, so a command listed twice, in one permission or in two,
  // counts 2.
  for (const auto& command : found->second.allowed_commands)
    ++reached.allowed[command_key(manifest_name, command)];
  for (const auto& command : found->second.denied_commands)
    ++reached.denied[command_key(manifest_name, command)];
  return {};
}

shell::Result<void> reach_default_set(Reached& reached, const std::string& manifest_name,
                                      const shell::PluginManifest& manifest) {
  if (!manifest.default_set)
    return make_error("the capability names the default set of " + manifest_name +
                      ", which has none");
  // Default-set members are looked up as permission identifiers of the same manifest; an unknown
  // member fails the whole reference.
  for (const auto& member : manifest.default_set->members)
    if (auto r = reach_permission(reached, manifest_name, manifest, member); !r) return r;
  return {};
}

shell::Result<void> reach(Reached& reached, std::string_view reference,
                          const shell::ManifestMap& manifests) {
  if (reference == kAllCoreDefaults) {
    // Walks the manifests in map order and stops at the first core manifest whose default set is
    // missing or broken.
    for (const auto& [name, manifest] : manifests)
      if (name.starts_with(kCorePrefix))
        if (auto r = reach_default_set(reached, name, manifest); !r) return r;
    return {};
  }
  // Splits at the last colon, so "core:window:default" gives manifest "core:window" and identifier
  // "default". A reference with no colon matches no manifest and fails before the identifier is
  // taken.
  const auto colon = reference.rfind(':');
  const std::string manifest_name(reference.substr(0, colon));
  const auto manifest =
      colon == std::string_view::npos ? manifests.end() : manifests.find(manifest_name);
  if (manifest == manifests.end())
    return make_error("the capability's permission \"" + std::string(reference) +
                      "\" names no known manifest");
  const std::string identifier(reference.substr(colon + 1));
  if (identifier == kDefaultSet) return reach_default_set(reached, manifest_name, manifest->second);
  return reach_permission(reached, manifest_name, manifest->second, identifier);
}

// One grant: a record for the own origin if it is granted, then one per remote pattern. Every
// record compiles its own globs and pattern.
shell::Result<void> append_grant(std::vector<shell::CommandGrant>& records,
                                 const SourceForm& form) {
  // Each call compiles the window labels anew, so every record owns its globs; a bad label fails
  // the grant.
  const auto record_with_globs = [&]() -> shell::Result<shell::CommandGrant> {
    shell::CommandGrant record;
    for (const auto& label : form.windows) {
      auto glob = shell::parse_window_glob(label);
      if (!glob)
        return make_error("the capability's window \"" + label + "\": " + glob.error().message);
      record.window_globs.push_back(std::move(glob).value());
    }
    return record;
  };
  // The own-origin record leaves `origin` unset.
  if (form.own_origin) {
    auto record = record_with_globs();
    if (!record) return record.error();
    records.push_back(std::move(record).value());
  }
  for (const auto& text : form.remote_patterns) {
    auto record = record_with_globs();
    if (!record) return record.error();
    auto pattern = shell::parse_url_pattern(text);
    if (!pattern)
      return make_error("the capability's pattern \"" + text + "\": " + pattern.error().message);
    // A remote record keeps the compiled pattern together with the text it came from.
    record->origin = shell::RemotePattern{std::move(pattern).value(), text};
    records.push_back(std::move(record).value());
  }
  return {};
}

// Builds each key's list in ascending key order and inserts it once, so nothing is replaced.
shell::Result<void> fill(shell::CommandGrantMap& map,
                         const std::map<std::string, std::size_t>& reached,
                         const SourceForm& form) {
  // For example, own origin plus two patterns gives 3 records per grant. A key reached twice then
  // gets 6 records: own, p1, p2, own, p1, p2.
  const std::size_t records_per_grant = (form.own_origin ? 1 : 0) + form.remote_patterns.size();
  for (const auto& [key, grants] : reached) {
    std::vector<shell::CommandGrant> records;
    records.reserve(grants * records_per_grant);
    for (std::size_t i = 0; i < grants; ++i)
      if (auto r = append_grant(records, form); !r) return r;
    (void)shell::insert_resolved_command(map, key, std::move(records));
  }
  return {};
}

}  // namespace

shell::Result<shell::PageCapability> resolve_page_capability(std::string_view source,
                                                             const shell::ManifestMap& manifests) {
  auto form = read_source_form(source);
  if (!form) return form.error();
  Reached reached;
  // References resolve in the order listed, and the first that fails ends resolution.
  for (const auto& reference : form->permissions)
    if (auto r = reach(reached, reference, manifests); !r) return r.error();

  shell::PageCapability capability;
  // Denied commands get the same windows and origins as allowed ones, because both maps are filled
  // from one form.
  if (auto r = fill(capability.allowed, reached.allowed, *form); !r) return r.error();
  if (auto r = fill(capability.denied, reached.denied, *form); !r) return r.error();
  return capability;
}

shell::Result<shell::PageCapability> build_page_capability(const shell::ManifestMap& manifests) {
  // A failure here reaches build_context and from there run, which ends the program with it.
  return resolve_page_capability(with_maker_host(embedded::config_file("capability.json")),
                                 manifests);
}

}  // namespace quellbrand
