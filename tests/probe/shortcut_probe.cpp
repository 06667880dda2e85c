// Drives the hot-key plug-in for the end-to-end tests. Arguments: the key names it is built with.
// It prints "ready" or "setup failed: <error>" once set up, then one line per key press and
// release ("pressed F11", "released F11"), and answers each line of standard input (see
// probe_loop.hpp).
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "probe_loop.hpp"
#include "shell/shortcut.hpp"

namespace {

void report(const shell::ApplicationHandle&, const shell::ShortcutKey& key,
            const shell::ShortcutPress& press) {
  probe::say((press.state == shell::ShortcutState::Pressed ? "pressed " : "released ") +
             shell::shortcut_key_name(key));
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::vector<std::string_view> names(argv + 1, argv + argc);
  auto builder = shell::add_shortcut_keys(shell::ShortcutBuilder{}, names);
  if (!builder) {
    probe::say("bad key name: " + builder.error().message);
    return 2;
  }
  const shell::PluginPtr plugin =
      shell::build_shortcut_plugin(shell::set_shortcut_handler(std::move(builder).value(), report));
  if (auto setup = plugin->setup(shell::ApplicationHandle{}); !setup) {
    // The plug-in stays alive: what the failed set-up holds is not let go by its end.
    probe::say("setup failed: " + setup.error().message);
  } else {
    probe::say("ready");
  }
  probe::run_command_loop(*plugin);
  return 0;
}
