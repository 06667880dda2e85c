// The compiled-in context: configuration, package description, icon, pages and permissions.
#pragma once

#include "shell/context.hpp"
#include "shell/result.hpp"

namespace quellbrand {

// Parses every compiled-in value that needs it: the start address, the version, the patterns.
shell::Result<shell::CompiledContext> build_context();

}  // namespace quellbrand
