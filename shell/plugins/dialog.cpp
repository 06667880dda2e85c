// The dialog plug-in.
#include "shell/plugin.hpp"

namespace shell {

namespace {

class DialogPlugin final : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
};

}  // namespace

PluginPtr init_dialog_plugin() { return std::make_shared<DialogPlugin>(); }

}  // namespace shell
