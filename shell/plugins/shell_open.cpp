// The "shell" plug-in: opens addresses with the desktop's handler for pages.
#include "shell/plugin.hpp"

namespace shell {

namespace {

class ShellPlugin final : public Plugin {
 public:
  std::string name() const override { return "shell"; }
};

}  // namespace

PluginPtr init_shell_plugin() { return std::make_shared<ShellPlugin>(); }

}  // namespace shell
