// The page capability in resolved form: for each granted command, its grants to the window
// "main", each spelled out as a record for the application's own origin and one for the
// maker's official site.
#pragma once

#include <string_view>

#include "shell/authority.hpp"
#include "shell/result.hpp"

namespace quellbrand {

// The pattern of the maker's official site: https, any path.
inline constexpr std::string_view kMakerSitePattern = "https://" QUELLBRAND_MAKER_HOST "/*";

// Compiles every record's window glob and site pattern; fails only if one does not compile.
shell::Result<shell::PageCapability> build_page_capability();

}  // namespace quellbrand
