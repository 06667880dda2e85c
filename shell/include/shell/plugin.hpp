// A plug-in: a name, an optional page script, a set-up step and the commands it handles.
#pragma once

#include <memory>
#include <string>

#include "shell/handles.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"
#include "shell/webview.hpp"

namespace shell {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Script run in every page before the page's own scripts; empty for none.
  virtual std::string page_script() const { return {}; }
  // Runs once when the application takes the plug-in in (at start, or at run time).
  virtual Result<void> setup(const ApplicationHandle&) { return {}; }
  // `request.command` holds the bare command name. True when handled.
  virtual bool handle_command(CommandRequest&) { return false; }
  virtual void on_page_load(const WebviewHandle&, const PageLoadNotice&) {}
};

using PluginPtr = std::shared_ptr<Plugin>;

// The plug-ins the program registers at start.
PluginPtr init_notification_plugin();
PluginPtr init_positioner_plugin();
PluginPtr init_dialog_plugin();
PluginPtr init_shell_plugin();

}  // namespace shell
