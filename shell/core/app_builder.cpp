/*
 * Builds an AppBuilder by value: new_app_builder fills in a setup hook that succeeds, a command
 * handler that handles nothing and a fresh invoke key, and each setter takes the builder, changes
 * one part and returns it.
 */
#include <algorithm>

#include "core/invoke_key.hpp"
#include "shell/app.hpp"

namespace shell {

AppBuilder new_app_builder() {
  AppBuilder builder;
  builder.setup_hook = [](const ApplicationHandle&) -> Result<void> { return {}; };
  builder.command_handler = [](CommandRequest&) { return false; };
  builder.invoke_key = new_invoke_key();
  return builder;
}

AppBuilder add_plugin(AppBuilder builder, PluginPtr plugin) {
  const std::string name = plugin->name();
  // A plugin with the same name is dropped first, so the newest one replaces it at the end of the
  // list.
  std::erase_if(builder.plugins, [&](const PluginPtr& p) { return p->name() == name; });
  builder.plugins.push_back(std::move(plugin));
  return builder;
}

AppBuilder set_setup_hook(AppBuilder builder, SetupHook hook) {
  builder.setup_hook = std::move(hook);
  return builder;
}

AppBuilder add_window_event_hook(AppBuilder builder, WindowEventHook hook) {
  builder.window_event_hooks.push_back(std::move(hook));
  return builder;
}

AppBuilder set_page_load_hook(AppBuilder builder, PageLoadHook hook) {
  builder.page_load_hook = std::make_shared<const PageLoadHook>(std::move(hook));
  return builder;
}

AppBuilder set_command_handler(AppBuilder builder, CommandHandler handler) {
  builder.command_handler = std::move(handler);
  return builder;
}

}  // namespace shell
