// Folders that only their owner may enter: the application's web data (cookies, local storage,
// cache) is the player's alone on a machine with more than one user.
#pragma once

#include <string>

#include "shell/result.hpp"

namespace shell::detail {

// Makes `path` a folder with mode 0700, whatever the umask: creates it (and any missing parent,
// also 0700) or takes an existing folder of ours back to 0700.
Result<void> make_private_folder(const std::string& path);

}  // namespace shell::detail
