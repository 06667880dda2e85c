#include "shell/process.hpp"

#include <glib.h>

#include <algorithm>

#include "core/glib_ptr.hpp"

namespace shell {

namespace {

// A program's name and arguments end at a NUL: such a text is refused rather than passed on cut.
bool has_nul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

}  // namespace

Result<void> start_program(const std::string& program, const std::vector<std::string>& args) {
  if (has_nul(program) || std::any_of(args.begin(), args.end(), has_nul))
    return make_error("cannot start a program with a NUL character in its name or arguments");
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
  if (has_nul(address)) return make_error("cannot open an address with a NUL character in it");
  return start_program("xdg-open", {address});
}

}  // namespace shell
