// The permission manifests of the shell's plug-ins: for every command a page can call, one
// permission that allows it and one that denies it, and each plug-in's default set.
#pragma once

#include "shell/authority.hpp"

namespace quellbrand {

// The fourteen manifests, built from the literal tables at every start.
shell::ManifestMap build_manifests();

}  // namespace quellbrand
