/*
 * Hands each line of standard input to a plug-in as a page command while the GTK main loop runs,
 * and prints every answer through say. run_command_loop watches descriptor 0 with on_input and
 * blocks in gtk_main.
 */
#include "probe_loop.hpp"

#include <gtk/gtk.h>

#include <cstdio>

#include "core/glib_ptr.hpp"

namespace probe {

namespace {

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& plugin = *static_cast<shell::Plugin*>(data);
  gchar* text = nullptr;
  // End of input or a failed read quits the main loop, ending run_command_loop.
  if (g_io_channel_read_line(channel, &text, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  const shell::glib::Chars line(text);
  const auto json = shell::Json::parse(line.get(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    say("error not JSON");
    return G_SOURCE_CONTINUE;
  }
  const std::string prefix = json.contains("id") ? json.value("id", "-") + " " : "";
  shell::CommandRequest request;
  request.command = json.value("command", "");
  request.payload = json.value("payload", shell::Json::object());
  // The prefix is captured by value because an answer can arrive after on_input returns.
  request.reply = [prefix](bool ok, const shell::Json& value) {
    say(prefix + (ok ? "ok " : "error ") + value.dump());
  };
  if (!plugin.handle_command(request)) say(prefix + "unhandled");
  return G_SOURCE_CONTINUE;
}

}  // namespace

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void run_command_loop(shell::Plugin& plugin) {
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_input, &plugin);
  g_io_channel_unref(input);
  gtk_main();
}

}  // namespace probe
