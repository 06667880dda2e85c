#include "shell/process.hpp"

#include <glib.h>

#include "core/glib_ptr.hpp"

namespace shell {

Result<void> start_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  GPid pid = 0;
  glib::ErrorPtr error;
  // G_SPAWN_DO_NOT_REAP_CHILD with a child watch: the main loop reaps it whenever it ends.
  if (!g_spawn_async(nullptr, argv.data(), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                 G_SPAWN_STDIN_FROM_DEV_NULL),
                     nullptr, nullptr, &pid, &error.out()))
    return make_error("cannot start " + program + ": " + glib::error_text(error.get()));
  g_child_watch_add(
      pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
  return {};
}

Result<void> open_address(const std::string& address) {
  return start_program("xdg-open", {address});
}

}  // namespace shell
