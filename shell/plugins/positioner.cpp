// The positioner plug-in.
#include "shell/plugin.hpp"

namespace shell {

namespace {

class PositionerPlugin final : public Plugin {
 public:
  std::string name() const override { return "positioner"; }
};

}  // namespace

PluginPtr init_positioner_plugin() { return std::make_shared<PositionerPlugin>(); }

}  // namespace shell
