// The plug-ins' page scripts that the program hands the shell in its context.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The page scripts of the dialog, global-shortcut, notification, positioner and shell plug-ins,
// in that order; a plug-in without a script is left out. Each runs only on a page that has the
// shell's page interface.
std::vector<std::string> plugin_page_scripts();

}  // namespace shell
