// The running application's plug-in registry, and how the program's handlers fail when the
// window "main" is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gtk/app_impl.hpp"
#include "page_load.hpp"
#include "tray.hpp"

namespace {

struct LookingPlugin : shell::Plugin {
  LookingPlugin(std::string name, std::string looks_for, bool succeeds = true)
      : name_(std::move(name)), looks_for_(std::move(looks_for)), succeeds_(succeeds) {}
  std::string name() const override { return name_; }
  shell::Result<void> setup(const shell::ApplicationHandle& app) override {
    found = shell::find_plugin(app, looks_for_) != nullptr;
    if (!succeeds_) return shell::make_error("refused");
    return {};
  }
  std::string name_, looks_for_;
  bool succeeds_;
  bool found = false;
};

// An application that is built but not running, with no window: no GTK is touched.
shell::detail::App idle_app(std::vector<shell::PluginPtr> plugins = {}) {
  auto builder = shell::new_app_builder();
  for (auto& p : plugins) builder = shell::add_plugin(std::move(builder), std::move(p));
  return shell::detail::App(std::move(builder), shell::CompiledContext{});
}

TEST(RuntimePlugin, ItsSetUpMayLookPlugInsUp) {
  auto app = idle_app({std::make_shared<LookingPlugin>("first", "")});
  auto second = std::make_shared<LookingPlugin>("second", "first");
  ASSERT_TRUE(shell::register_plugin_at_runtime(app.handle(), second).ok());
  EXPECT_TRUE(second->found);
  EXPECT_EQ(shell::find_plugin(app.handle(), "second"), second);

  // A failed set-up adds nothing and leaves the plug-in of that name in place.
  auto refused = std::make_shared<LookingPlugin>("second", "second", false);
  EXPECT_FALSE(shell::register_plugin_at_runtime(app.handle(), refused).ok());
  EXPECT_TRUE(refused->found);
  EXPECT_EQ(shell::find_plugin(app.handle(), "second"), second);

  // A successful one replaces it.
  auto replacement = std::make_shared<LookingPlugin>("second", "first");
  ASSERT_TRUE(shell::register_plugin_at_runtime(app.handle(), replacement).ok());
  EXPECT_EQ(shell::find_plugin(app.handle(), "second"), replacement);
  EXPECT_EQ(app.builder.plugins.size(), 2u);
}

TEST(MainWindowDeathTest, EachHandlerFailsAtItsOwnPlaceTheWayItsCallerNeeds) {
  auto app = idle_app();
  const shell::ShortcutKey f11 = shell::parse_shortcut_key("f11").value();
  // The hot-key layer cannot pass a failure on: the process ends at once.
  EXPECT_DEATH(quellbrand::handle_fullscreen_shortcut(app.handle(), f11,
                                                      {f11.id, shell::ShortcutState::Pressed}),
               "panicked at src/page_load\\.cpp:[0-9]+:[0-9]+:\nthe window \"main\" was not found");
  EXPECT_EXIT(quellbrand::handle_tray_menu_event(app.handle(), shell::MenuSelection{"refresh"}),
              testing::ExitedWithCode(101),
              "panicked at src/tray\\.cpp:[0-9]+:[0-9]+:\nthe window \"main\" was not found");
  // A release does nothing, with or without "main".
  quellbrand::handle_fullscreen_shortcut(app.handle(), f11,
                                         {f11.id, shell::ShortcutState::Released});
}

}  // namespace
