// The page capability: its source form (config/capability.json, compiled in) resolved against
// the permission manifests into grants per command, each grant spelled out as one record per
// origin.
#pragma once

#include <string_view>

#include "manifests.hpp"
#include "shell/authority.hpp"
#include "shell/result.hpp"

namespace quellbrand {

// Resolves a capability's source form: the window labels it grants, whether it grants the
// application's own origin, its remote address patterns and its permission references. A
// reference is "core:default" (the default set of every core manifest), "<manifest>:default" or
// "<manifest>:<permission>"; every permission a reference comes to gives each command it names
// one grant, so a command reached twice holds two. Fails on a malformed form, a reference to
// nothing, or a glob or pattern that does not compile.
shell::Result<shell::PageCapability> resolve_page_capability(std::string_view source,
                                                             const shell::ManifestMap& manifests);

// The compiled-in source form, with the maker's host filled in, resolved against `manifests`.
shell::Result<shell::PageCapability> build_page_capability(
    const shell::ManifestMap& manifests = build_manifests());

}  // namespace quellbrand
