// The notification plug-in.
#include "shell/plugin.hpp"

namespace shell {

namespace {

// Adds no set-up and no commands: setup succeeds and handle_command declines every request.
class NotificationPlugin final : public Plugin {
 public:
  std::string name() const override { return "notification"; }
};

}  // namespace

PluginPtr init_notification_plugin() { return std::make_shared<NotificationPlugin>(); }

}  // namespace shell
