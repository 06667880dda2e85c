// Drives the dialog plug-in's page commands for the end-to-end tests. It prints "ready", then
// answers each line of standard input, a page command as JSON {"id": ..., "command": ...,
// "payload": ...}, with "<id> ok <value>" or "<id> error <value>" once its dialog has closed.
// Several dialogs can be open at once: the loop keeps running while they are.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "shell/plugin.hpp"

namespace {

shell::PluginPtr plugin;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* text = nullptr;
  if (g_io_channel_read_line(channel, &text, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  const std::string line(text);
  g_free(text);
  const auto json = shell::Json::parse(line, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    say("error not JSON");
    return G_SOURCE_CONTINUE;
  }
  const std::string id = json.value("id", "-");
  shell::CommandRequest request;
  request.command = json.value("command", "");
  request.payload = json.value("payload", shell::Json::object());
  request.reply = [id](bool ok, const shell::Json& value) {
    say(id + (ok ? " ok " : " error ") + value.dump());
  };
  if (!plugin->handle_command(request)) say(id + " unhandled");
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  plugin = shell::init_dialog_plugin();
  say("ready");

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_input, nullptr);
  g_io_channel_unref(input);
  gtk_main();
  return 0;
}
