// The dialog plug-in's page commands and service lookup; the close confirmation's dispatch and
// its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtk/app_impl.hpp"
#include "gtk/plugins/dialog_payload.hpp"
#include "shell/dialog.hpp"
#include "window_event.hpp"

namespace {

using shell::Json;
using shell::MessageButtons;
using shell::MessageKind;
using shell::detail::dialog_command_buttons;
using shell::detail::dialog_request_from_payload;

// Only the exact names message, confirm and ask map to buttons. A difference in case or a trailing
// space gives no value, as do other dialog commands.
TEST(DialogCommands, EachCommandHasItsButtons) {
  EXPECT_EQ(dialog_command_buttons("message"), MessageButtons::Ok);
  EXPECT_EQ(dialog_command_buttons("confirm"), MessageButtons::OkCancel);
  EXPECT_EQ(dialog_command_buttons("ask"), MessageButtons::YesNo);
  for (const char* other : {"open", "save", "", "Message", "confirm "})
    EXPECT_FALSE(dialog_command_buttons(other).has_value()) << other;
}

// Known fields are read and unknown ones ignored. The buttons come from the argument, not from the
// payload.
TEST(DialogPayload, ReadsEveryFieldAndDefaultsTheRest) {
  auto full = dialog_request_from_payload("ask", MessageButtons::YesNo,
                                          Json{{"message", "确认?"},
                                               {"title", "T"},
                                               {"kind", "warning"},
                                               {"okLabel", "_Yes_"},
                                               {"cancelLabel", "No"},
                                               {"unknown", 1}});
  ASSERT_TRUE(full.ok()) << full.error().message;
  EXPECT_EQ(full->message, "确认?");
  EXPECT_EQ(full->title, "T");
  EXPECT_EQ(full->kind, MessageKind::Warning);
  EXPECT_EQ(full->buttons, MessageButtons::YesNo);
  EXPECT_EQ(full->ok_label, "_Yes_");
  EXPECT_EQ(full->cancel_label, "No");

  // Null counts as absent; an empty message is still a message.
  auto minimal = dialog_request_from_payload(
      "message", MessageButtons::Ok,
      Json{{"message", ""}, {"title", nullptr}, {"kind", nullptr}, {"okLabel", nullptr}});
  ASSERT_TRUE(minimal.ok()) << minimal.error().message;
  EXPECT_EQ(minimal->message, "");
  EXPECT_EQ(minimal->title, "");
  EXPECT_EQ(minimal->kind, MessageKind::Info);
  EXPECT_EQ(minimal->ok_label, "");
  EXPECT_EQ(minimal->cancel_label, "");
  // Nothing in the payload sets a parent window.
  EXPECT_FALSE(minimal->parent.has_value());

  // info and error map to their kinds just as warning does above.
  for (const auto& [name, kind] :
       {std::pair{"info", MessageKind::Info}, std::pair{"error", MessageKind::Error}}) {
    auto r = dialog_request_from_payload("confirm", MessageButtons::OkCancel,
                                         Json{{"message", "m"}, {"kind", name}});
    ASSERT_TRUE(r.ok()) << name;
    EXPECT_EQ(r->kind, kind) << name;
  }
}

// Every error names the command passed in. A non-object payload, raw bytes included, fails before
// any field is read. A null message counts as missing, the same as an absent one.
TEST(DialogPayload, MalformedPayloadsAreErrorsWordedForThePage) {
  const struct {
    shell::Payload payload;
    std::string error;
  } cases[] = {
      {Json::array({"m"}), "invalid args for command `confirm`: expected an object"},
      {Json("m"), "invalid args for command `confirm`: expected an object"},
      {shell::RawBytes{{1, 2}}, "invalid args for command `confirm`: expected an object"},
      {Json::object(), "invalid args for command `confirm`: missing required key `message`"},
      {Json{{"message", nullptr}},
       "invalid args for command `confirm`: missing required key `message`"},
      {Json{{"message", 5}}, "invalid args for command `confirm`: `message` must be a text"},
      {Json{{"message", "m"}, {"title", false}},
       "invalid args for command `confirm`: `title` must be a text"},
      {Json{{"message", "m"}, {"okLabel", Json::array()}},
       "invalid args for command `confirm`: `okLabel` must be a text"},
      {Json{{"message", "m"}, {"kind", "fatal"}},
       "invalid args for command `confirm`: `kind` must be \"info\", \"warning\" or \"error\""},
  };
  // Each case must fail with exactly its worded message.
  for (const auto& c : cases) {
    auto r = dialog_request_from_payload("confirm", MessageButtons::OkCancel, c.payload);
    ASSERT_FALSE(r.ok()) << c.error;
    EXPECT_EQ(r.error().message, c.error);
  }
}

// max_chars counts code points, not bytes. 双线一区 cut at 2 keeps two three-byte characters, and e
// followed by a combining acute cut at 1 keeps only e. The ellipsis appears only when something
// was dropped, so empty text at limit 0 stays empty, while "a" at limit 0 becomes a lone ellipsis.
TEST(DialogPayload, LongTextsAreCutOnACharacterBoundary) {
  using shell::detail::bound_dialog_text;
  // A four-byte character stays whole; a combining mark counts as a character of its own.
  const struct {
    std::string text;
    std::size_t max_chars;
    std::string shown;
  } cases[] = {
      {"abc", 3, "abc"}, {"abcd", 3, "abc…"},         {"", 0, ""},
      {"a", 0, "…"},     {"双线一区", 4, "双线一区"}, {"双线一区", 2, "双线…"},
      {"a😀b", 2, "a😀…"}, {"e\u0301x", 1, "e…"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bound_dialog_text(c.text, c.max_chars), c.shown) << c.text << " " << c.max_chars;

  // Each text of a page's dialog is bounded; the request is read as usual.
  const std::string huge(10'000'000, 'x');
  // Ten million x's are placed in every text field. The request still succeeds, and each field is
  // cut to its own limit plus one ellipsis.
  auto r = dialog_request_from_payload(
      "confirm", MessageButtons::OkCancel,
      Json{{"message", huge}, {"title", huge}, {"okLabel", huge}, {"cancelLabel", huge}});
  ASSERT_TRUE(r.ok()) << r.error().message;
  const std::pair<const std::string*, std::size_t> bounded[] = {
      {&r->message, shell::detail::kMaxDialogMessageChars},
      {&r->title, shell::detail::kMaxDialogTitleChars},
      {&r->ok_label, shell::detail::kMaxDialogLabelChars},
      {&r->cancel_label, shell::detail::kMaxDialogLabelChars}};
  for (const auto& [text, max_chars] : bounded) EXPECT_EQ(*text, std::string(max_chars, 'x') + "…");
}

// A plug-in that takes the name dialog without being the dialog plug-in, so a matching name alone
// must not yield the service.
struct ForeignDialog : shell::Plugin {
  std::string name() const override { return "dialog"; }
};

// An application that is built but not running: no GTK is touched.
struct AppFixture {
  // Builds an idle application from the plug-ins and adds one window labelled main. With with_main
  // false the window has no web view, and the close handler then reports main as not found.
  explicit AppFixture(std::vector<shell::PluginPtr> plugins, bool with_main = true)
      : app(
            [&] {
              auto builder = shell::new_app_builder();
              for (auto& p : plugins) builder = shell::add_plugin(std::move(builder), std::move(p));
              return builder;
            }(),
            shell::CompiledContext{}) {
    shell::WindowSettings settings;
    settings.label = "main";
    // The window is built against app, so app must already exist; the member order below makes
    // sure of that.
    window = std::make_shared<shell::detail::Window>(app, settings);
    if (with_main) window->webview = std::make_shared<shell::detail::Webview>(app, "main");
    app.windows.push_back(window);
  }

  shell::detail::App app;
  std::shared_ptr<shell::detail::Window> window;
};

// The service is found when the real dialog plug-in is registered beside another plug-in. With no
// plug-ins, or with ForeignDialog under the same name, the lookup fails with one message.
TEST(DialogService, IsTheRegisteredDialogPlugins) {
  AppFixture with({shell::init_notification_plugin(), shell::init_dialog_plugin()});
  EXPECT_TRUE(shell::get_dialog_service(with.app.handle()).ok());

  for (auto plugins : {std::vector<shell::PluginPtr>{},
                       std::vector<shell::PluginPtr>{std::make_shared<ForeignDialog>()}}) {
    AppFixture without(std::move(plugins));
    auto service = shell::get_dialog_service(without.app.handle());
    ASSERT_FALSE(service.ok());
    EXPECT_EQ(service.error().message, "the dialog plug-in is not registered");
  }
}

// Kinds other than a close request return before touching the window. Even an empty handle
// therefore passes, and the close is left uncancelled.
TEST(CloseConfirmation, EveryOtherWindowEventIsLeftAlone) {
  using K = shell::WindowEventKind;
  // A handle to no window at all: touching the window or the application would fail.
  for (const K kind : {K::DragEnter, K::DragOver, K::DragDrop, K::DragLeave, K::Resized, K::Moved,
                       K::Destroyed, K::Focused, K::ScaleFactorChanged, K::ThemeChanged}) {
    shell::WindowNotice notice(kind);
    quellbrand::handle_window_event(shell::WindowHandle{}, notice);
    EXPECT_FALSE(notice.close.cancelled()) << static_cast<int>(kind);
  }
}

// A close request checks for main first and for the dialog plug-in second. Each failure ends the
// process with status 101 before any dialog is shown.
TEST(CloseConfirmationDeathTest, FailsBeforeAnyDialogWithoutMainOrDialogPlugin) {
  // The lambda runs inside the death test's child, so the notice and the failure stay in that
  // process.
  const auto request_close = [](AppFixture& fixture) {
    shell::WindowNotice notice(shell::WindowEventKind::CloseRequested);
    quellbrand::handle_window_event(fixture.window->handle(), notice);
  };
  AppFixture no_main({shell::init_dialog_plugin()}, /*with_main=*/false);
  EXPECT_EXIT(request_close(no_main), testing::ExitedWithCode(101),
              "\nthread 'main' panicked at src/window_event\\.cpp:[0-9]+:[0-9]+:\n"
              "the window \"main\" was not found\n");
  AppFixture no_dialogs({shell::init_notification_plugin()});
  EXPECT_EXIT(request_close(no_dialogs), testing::ExitedWithCode(101),
              "panicked at src/window_event\\.cpp:[0-9]+:[0-9]+:\n"
              "the dialog plug-in is not registered\n");
}

}  // namespace
