// Testing an address that is already split: a request splits its page's address once and tests
// it against every grant record.
#pragma once

#include "core/url_parts.hpp"
#include "shell/authority.hpp"

namespace shell {

bool url_pattern_matches(const UrlPattern& pattern, const UrlParts& address);

// One component against its text; groups stop at `delimiter` ('\0': none).
bool component_matches(const PatternComponent& component, std::string_view input,
                       char delimiter = '\0', bool fold_case = false);

}  // namespace shell
