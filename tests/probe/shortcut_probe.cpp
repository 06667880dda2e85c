// Drives the hot-key plug-in for the end-to-end tests. Arguments: the key names it is built with.
// It prints "ready" or "setup failed: <error>" once set up, then one line per key press and
// release ("pressed F11", "released F11"), and answers each line of standard input, a page
// command as JSON {"command": ..., "payload": ...}, with "ok <value>" or "error <value>".
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/shortcut.hpp"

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
  shell::CommandRequest request;
  request.command = json.value("command", "");
  request.payload = json.value("payload", shell::Json::object());
  request.reply = [](bool ok, const shell::Json& value) {
    say((ok ? "ok " : "error ") + value.dump());
  };
  if (!plugin->handle_command(request)) say("unhandled");
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::vector<std::string_view> names(argv + 1, argv + argc);
  auto builder = shell::add_shortcut_keys(shell::ShortcutBuilder{}, names);
  if (!builder) {
    say("bad key name: " + builder.error().message);
    return 2;
  }
  plugin = shell::build_shortcut_plugin(shell::set_shortcut_handler(
      std::move(builder).value(), [](const shell::ApplicationHandle&, const shell::ShortcutKey& key,
                                     const shell::ShortcutPress& press) {
        say((press.state == shell::ShortcutState::Pressed ? "pressed " : "released ") +
            shell::shortcut_key_name(key));
      }));
  if (auto setup = plugin->setup(shell::ApplicationHandle{}); !setup) {
    // The plug-in stays alive: what the failed set-up holds is not let go by its end.
    say("setup failed: " + setup.error().message);
  } else {
    say("ready");
  }

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_input, nullptr);
  g_io_channel_unref(input);
  gtk_main();
  return 0;
}
