// The compiled-in context and the application builder.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>

#include "context.hpp"
#include "core/invoke_key.hpp"
#include "lib.hpp"
#include "shell/app.hpp"
#include "shell/failure.hpp"
#include "tray.hpp"

namespace {

TEST(CompiledContext, HoldsTheConfiguredIdentityAndWindow) {
  auto context = quellbrand::build_context();
  ASSERT_TRUE(context.ok()) << context.error().message;
  const auto& config = context->config;
  EXPECT_EQ(config.product_name, "Quellbrand");
  EXPECT_EQ(config.version, "1.2.2");
  EXPECT_EQ(config.identifier, "tevo." QUELLBRAND_MAKER_DOMAIN);
  EXPECT_TRUE(config.app.global_script_namespace);
  EXPECT_EQ(config.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                           "icons/128x128@2x.png",
                                                           "icons/icon.icns", "icons/icon.ico"}));

  ASSERT_EQ(config.app.windows.size(), 1u);
  const shell::WindowSettings& main = config.app.windows[0];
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
  EXPECT_EQ(context->package.version, (shell::SemVer{1, 2, 2, "", ""}));
  ASSERT_TRUE(context->default_window_icon.has_value());
  EXPECT_EQ(context->default_window_icon->width, 32u);
  EXPECT_EQ(context->default_window_icon->height, 32u);
  EXPECT_EQ(context->default_window_icon->rgba.size(), 4096u);
  EXPECT_EQ(context->pattern, shell::PagePattern::Plain);
}

TEST(Configuration, MalformedValuesAreErrors) {
  for (const char* text : {
           "{",                                            // not JSON
           R"({"app":{"windows":[{"url":"https://"}]}})",  // a start address without host
           R"({"app":{"windows":[{"theme":"Purple"}]}})",  // an unknown theme
           R"({"app":{"windows":[{"width":"wide"}]}})",    // a size that is not a number
       }) {
    EXPECT_FALSE(shell::parse_app_config(text).ok()) << text;
  }
  const auto defaults = shell::parse_app_config(R"({"app":{"windows":[{}]}})");
  ASSERT_TRUE(defaults.ok());
  EXPECT_EQ(shell::format_window_url(defaults->app.windows[0].url), "index.html");
  EXPECT_FALSE(defaults->app.windows[0].maximized);
}

TEST(SemVer, ParsesAndRejects) {
  EXPECT_EQ(shell::format_semver(shell::parse_semver("1.2.2").value()), "1.2.2");
  EXPECT_EQ(shell::format_semver(shell::parse_semver("1.0.0-rc.1+abc").value()), "1.0.0-rc.1+abc");
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.x.3", "1..3", "-1.2.3"})
    EXPECT_FALSE(shell::parse_semver(bad).ok()) << bad;
}

struct NamedPlugin : shell::Plugin {
  NamedPlugin(std::string n, int tag) : n(std::move(n)), tag(tag) {}
  std::string name() const override { return n; }
  std::string n;
  int tag;
};

TEST(AppBuilder, KeepsOrderAndReplacesAPluginOfTheSameName) {
  auto builder = shell::new_app_builder();
  builder = shell::add_plugin(std::move(builder), std::make_shared<NamedPlugin>("a", 1));
  builder = shell::add_plugin(std::move(builder), std::make_shared<NamedPlugin>("b", 2));
  builder = shell::add_plugin(std::move(builder), std::make_shared<NamedPlugin>("a", 3));
  ASSERT_EQ(builder.plugins.size(), 2u);
  EXPECT_EQ(builder.plugins[0]->name(), "b");
  EXPECT_EQ(builder.plugins[1]->name(), "a");
  EXPECT_EQ(static_cast<NamedPlugin&>(*builder.plugins[1]).tag, 3);

  // Defaults: a set-up hook that succeeds, a handler that handles nothing, no hooks.
  shell::CommandRequest request;
  EXPECT_TRUE(builder.setup_hook(shell::ApplicationHandle{}).ok());
  EXPECT_FALSE(builder.command_handler(request));
  EXPECT_TRUE(builder.window_event_hooks.empty());
  EXPECT_EQ(builder.page_load_hook, nullptr);
}

TEST(InvokeKey, IsTwentyZ85CharactersNewForEveryBuilder) {
  const std::string alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string key = shell::new_app_builder().invoke_key;
    ASSERT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
    const auto bytes = shell::z85_decode(key);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 16u);
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(Z85, MatchesTheReferenceVectorAndRejectsBadInput) {
  const std::vector<std::uint8_t> hello = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(shell::z85_encode(hello), "HelloWorld");
  EXPECT_EQ(shell::z85_decode("HelloWorld"), hello);
  EXPECT_FALSE(shell::z85_encode(std::vector<std::uint8_t>{1, 2, 3}).has_value());
  EXPECT_FALSE(shell::z85_decode("Hell").has_value());    // not a multiple of 5
  EXPECT_FALSE(shell::z85_decode("Hell\"").has_value());  // not in the alphabet
  EXPECT_FALSE(shell::z85_decode("%%%%%").has_value());   // above 2^32 - 1
  EXPECT_TRUE(shell::invoke_key_matches("abc", "abc"));
  EXPECT_FALSE(shell::invoke_key_matches("abc", "abd"));
  EXPECT_FALSE(shell::invoke_key_matches("abc", "abcd"));
}

TEST(FailureReport, HasTheReportFormat) {
  EXPECT_EQ(shell::failure_report_text("main", "src/lib.cpp", 25, 10, "it broke"),
            "\nthread 'main' panicked at src/lib.cpp:25:10:\nit broke\n");
  EXPECT_EQ(shell::allocation_failure_text(4096), "memory allocation of 4096 bytes failed\n");
  EXPECT_EQ(shell::current_thread_name(), "main");
}

TEST(FailureReport, EndsWithStatus101OrAtOnce) {
  EXPECT_EXIT(shell::fail("boom"), testing::ExitedWithCode(101),
              "\nthread 'main' panicked at tests/unit/startup_test.cpp:[0-9]+:[0-9]+:\nboom\n");
  EXPECT_DEATH(shell::fail("at once", shell::FailureExit::Abort), "at once");
}

}  // namespace

namespace {

TEST(AppBuilder, TheClientRegistersItsPluginsAndHooksInOrder) {
  const auto builder = quellbrand::make_app_builder();
  std::vector<std::string> names;
  for (const auto& plugin : builder.plugins) names.push_back(plugin->name());
  // The shell may bring core plug-ins of its own; the client's four come in this order.
  std::erase_if(names, [](const std::string& n) {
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
  const SetupFunction* setup = builder.setup_hook.target<SetupFunction>();
  ASSERT_NE(setup, nullptr) << "the set-up hook is not a plain function";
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
  EXPECT_EQ(call("greet"),
            std::pair(true, std::optional(std::pair(true, shell::Json("双线一区")))));
  EXPECT_EQ(call("Greet"), std::pair(false, std::optional<std::pair<bool, shell::Json>>()));
}

}  // namespace
