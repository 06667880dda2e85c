// A plug-in: a name, a set-up step and the commands it handles. Its page script, if any, comes
// with the program's context (plugin_scripts.hpp).
#pragma once

#include <memory>
#include <string>

#include "shell/handles.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Runs once when the application takes the plug-in in (at start, or at run time).
  virtual Result<void> setup(const ApplicationHandle&) { return {}; }
  // `request.command` holds the bare command name. True when handled.
  virtual bool handle_command(CommandRequest&) { return false; }
};

using PluginPtr = std::shared_ptr<Plugin>;

// The plug-ins the program registers at start.
PluginPtr init_notification_plugin();
PluginPtr init_positioner_plugin();
PluginPtr init_dialog_plugin();
PluginPtr init_shell_plugin();

}  // namespace shell
