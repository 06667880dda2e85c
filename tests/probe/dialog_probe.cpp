// Drives the dialog plug-in's page commands for the end-to-end tests. It prints "ready", then
// answers each line of standard input (see probe_loop.hpp) once its dialog has closed. Several
// dialogs can be open at once: the loop keeps running while they are.
#include <gtk/gtk.h>

#include "probe_loop.hpp"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const shell::PluginPtr plugin = shell::init_dialog_plugin();
  probe::say("ready");
  probe::run_command_loop(*plugin);
  return 0;
}
