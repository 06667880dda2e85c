// The compiled-in context and the program's application builder.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "context.hpp"
#include "lib.hpp"
#include "shell/app.hpp"
#include "tray.hpp"

namespace {

// Builds the compiled-in context and checks its configuration, package data and default icon field
// by field. A failure to build stops the test with the error's message.
TEST(CompiledContext, HoldsTheConfiguredIdentityAndWindow) {
  auto context = quellbrand::build_context();
  ASSERT_TRUE(context.ok()) << context.error().message;
  const auto& config = context->config;
  EXPECT_EQ(config.product_name, "Quellbrand");
  EXPECT_EQ(config.version, "1.2.2");
  // The identifier is the literal "tevo." joined at compile time with the maker-domain macro.
  EXPECT_EQ(config.identifier, "tevo." QUELLBRAND_MAKER_DOMAIN);
  EXPECT_TRUE(config.app.global_script_namespace);
  EXPECT_EQ(config.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                           "icons/128x128@2x.png",
                                                           "icons/icon.icns", "icons/icon.ico"}));

  ASSERT_EQ(config.app.windows.size(), 1u);
  const shell::WindowSettings& main = config.app.windows[0];
  // Formatting the window's URL gives back the portal origin followed by the fixed game path and
  // query.
  EXPECT_EQ(shell::format_window_url(main.url),
            QUELLBRAND_PORTAL_ORIGIN "/game/play/?id=595&unid=kewt");
  EXPECT_EQ(main.url.kind, shell::WindowUrl::Kind::External);
  // The fields that differ from the shell's defaults, and the ones the handlers rely on.
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Quellbrand");
  EXPECT_TRUE(main.maximized);
  EXPECT_EQ(main.theme, shell::Theme::Dark);
  EXPECT_EQ(main.width, 800);
  EXPECT_EQ(main.height, 600);
  EXPECT_TRUE(main.maximizable);
  EXPECT_TRUE(main.resizable);
  EXPECT_TRUE(main.dragDropEnabled);
  EXPECT_FALSE(main.incognito);
  EXPECT_FALSE(main.zoomHotkeysEnabled);

  EXPECT_EQ(context->package.name, "Quellbrand");
  EXPECT_EQ(context->package.description, "Quellbrand");
  EXPECT_EQ(context->package.product_code, "tevo");
  // The package version carries the same 1.2.2 as config.version, with both string parts empty.
  EXPECT_EQ(context->package.version, (shell::SemVer{1, 2, 2, "", ""}));
  ASSERT_TRUE(context->default_window_icon.has_value());
  EXPECT_EQ(context->default_window_icon->width, 32u);
  EXPECT_EQ(context->default_window_icon->height, 32u);
  // 32 × 32 pixels at 4 bytes each gives 4096 RGBA bytes.
  EXPECT_EQ(context->default_window_icon->rgba.size(), 4096u);
  EXPECT_EQ(context->pattern, shell::PagePattern::Plain);
}

TEST(AppBuilder, TheClientRegistersItsPluginsAndHooksInOrder) {
  const auto builder = quellbrand::make_app_builder();
  std::vector<std::string> names;
  for (const auto& plugin : builder.plugins) names.push_back(plugin->name());
  // The shell may bring core plug-ins of its own; the client's four come in this order.
  std::erase_if(names, [](const std::string& n) {
    // Names outside the client's four are dropped, so plug-ins the shell adds cannot shift the
    // comparison. The order among the four is kept.
    return n != "notification" && n != "positioner" && n != "dialog" && n != "shell";
  });
  EXPECT_EQ(names, (std::vector<std::string>{"notification", "positioner", "dialog", "shell"}));
  EXPECT_EQ(builder.window_event_hooks.size(), 1u);
  EXPECT_NE(builder.page_load_hook, nullptr);
  EXPECT_EQ(builder.invoke_key.size(), 20u);
}

TEST(AppBuilder, TheClientsSetupHookAndCommandHandlerAreBound) {
  auto builder = quellbrand::make_app_builder();
  using SetupFunction = shell::Result<void> (*)(const shell::ApplicationHandle&);
  // std::function::target returns non-null only when the stored callable has exactly this
  // function-pointer type. A lambda or bound object therefore fails here.
  const SetupFunction* setup = builder.setup_hook.target<SetupFunction>();
  ASSERT_NE(setup, nullptr) << "the set-up hook is not a plain function";
  // The stored pointer must be app_setup itself, not merely some function with the same signature.
  EXPECT_EQ(*setup, &quellbrand::app_setup);

  // The handler answers "greet" as greet does, and nothing else; the default handles nothing.
  const auto call = [&](const std::string& command) {
    std::optional<std::pair<bool, shell::Json>> answer;
    shell::CommandRequest request;
    request.command = command;
    request.payload = shell::Json{{"name", "双线一区"}};
    request.reply = [&](bool ok, const shell::Json& value) { answer.emplace(ok, value); };
    const bool handled = builder.command_handler(request);
    return std::pair{handled, answer};
  };
  // "greet" is handled and replies with success, carrying the name string taken from the payload.
  EXPECT_EQ(call("greet"),
            std::pair(true, std::optional(std::pair(true, shell::Json("双线一区")))));
  // Command names are case-sensitive: "Greet" is not handled and the reply callback is never
  // called, so the optional stays empty.
  EXPECT_EQ(call("Greet"), std::pair(false, std::optional<std::pair<bool, shell::Json>>()));
}

}  // namespace
