// The tray's pure parts: the official site's address, what the notification area is handed, and
// the handlers' dispatch on the events they are given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "context.hpp"
#include "gtk/status_notifier_presence.hpp"
#include "gtk/tray_conversions.hpp"
#include "tray.hpp"

namespace {

using quellbrand::without_login_page;
using shell::detail::cut_to_utf16_units;

// Every exact, case-sensitive occurrence of "client/login.php" is removed in a single
// left-to-right scan. In "client/loginclient/login.php.php" the match starts at the second
// "client". Removing it joins "client/login" and ".php" into a new occurrence, which stays.
TEST(OfficialWebsite, EveryLoginPageIsRemovedInOnePass) {
  const struct {
    std::string address, expected;
  } cases[] = {
      {"", ""},
      {"https://www.pomo.example/", "https://www.pomo.example/"},
      {"https://www.pomo.example/client/login.php", "https://www.pomo.example/"},
      {"https://a.example/client/login.php?next=client/login.php#client/login.php",
       "https://a.example/?next=#"},
      {"client/login.phpclient/login.php", ""},
      // What a removal brings together is not looked at again.
      {"client/loginclient/login.php.php", "client/login.php"},
      {"client/login.ph", "client/login.ph"},
      {"Client/Login.php", "Client/Login.php"},
  };
  for (const auto& c : cases) EXPECT_EQ(without_login_page(c.address), c.expected) << c.address;
}

TEST(OfficialWebsite, TheCompiledInStartAddressIsKeptAsItIs) {
  auto context = quellbrand::build_context();
  ASSERT_TRUE(context.ok()) << context.error().message;
  const std::string start = shell::format_window_url(context->config.app.windows.front().url);
  // The compiled-in start address holds no login page, so it comes back unchanged.
  EXPECT_EQ(without_login_page(start), QUELLBRAND_PORTAL_ORIGIN "/game/play/?id=595&unid=kewt");
}

// kTooltipUtf16Units is the 128-unit limit these cases assume. The cut counts UTF-16 units, not
// bytes, and falls only between whole characters.
TEST(TrayTooltip, IsCutTo128Utf16CodeUnitsWithoutSplittingACharacter) {
  const std::string emoji = "\xF0\x9F\x8E\xAE";  // U+1F3AE: a surrogate pair in UTF-16
  const std::string cjk = "\xE6\xB8\xB8";        // U+6E38: one unit, three bytes
  const struct {
    std::string text, expected;
  } cases[] = {
      {"Quellbrand", "Quellbrand"},
      {"", ""},
      {std::string(128, 'a'), std::string(128, 'a')},
      {std::string(130, 'a'), std::string(128, 'a')},
      {[&] {
         std::string s;
         // This builds 130 three-byte characters: 390 bytes but only 130 units. The cut therefore
         // keeps 128 characters, which is 384 bytes.
         for (int i = 0; i < 130; ++i) s += cjk;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 128; ++i) s += cjk;
         return s;
       }()},
      // The pair fits exactly in the last two units.
      {std::string(126, 'a') + emoji + "b", std::string(126, 'a') + emoji},
      // Only one unit is left: the whole pair goes, not half of it.
      {std::string(127, 'a') + emoji, std::string(127, 'a')},
      {std::string(127, 'a') + emoji + "b", std::string(127, 'a')},
  };
  // These texts run to hundreds of bytes, so a failure reports only their byte count.
  for (const auto& c : cases)
    EXPECT_EQ(cut_to_utf16_units(c.text, shell::detail::kTooltipUtf16Units), c.expected)
        << c.text.size() << " bytes";
}

TEST(TrayIcon, PixelsBecomeArgbInNetworkByteOrder) {
  // A 2×1 image has 8 RGBA bytes. Each pixel's alpha moves to the front, so 11 22 33 44 becomes 44
  // 11 22 33. A zero alpha keeps the colour bytes: AA BB CC 00 becomes 00 AA BB CC.
  const shell::Image image{2, 1, {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0x00}};
  EXPECT_EQ(shell::detail::argb32_network_order(image),
            (std::vector<std::uint8_t>{0x44, 0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC}));

  // Each of these gives an empty result instead of a partial conversion: four bytes for a 2×1
  // image, an empty 0×0 image, and five bytes for a 1×1 image.
  for (const shell::Image& malformed : {shell::Image{2, 1, {1, 2, 3, 4}}, shell::Image{0, 0, {}},
                                        shell::Image{1, 1, {1, 2, 3, 4, 5}}})
    EXPECT_TRUE(shell::detail::argb32_network_order(malformed).empty());

  auto context = quellbrand::build_context();
  ASSERT_TRUE(context.ok());
  // The default icon's 4096 bytes (32 × 32 × 4) convert to the same count.
  EXPECT_EQ(shell::detail::argb32_network_order(*context->default_window_icon).size(), 4096u);
}

TEST(MenuAccelerator, BecomesTheMenuProtocolsKeyList) {
  using Keys = std::vector<std::string>;
  const struct {
    const char* text;
    Keys keys;
  } good[] = {
      {"Q", {"Q"}},
      {"Ctrl+Shift+Q", {"Control", "Shift", "Q"}},
      {"CmdOrCtrl+F11", {"Control", "F11"}},
      {"alt+super+Escape", {"Alt", "Super", "Escape"}},
  };
  // Modifiers come out in the menu protocol's spelling, whatever the input's case: "Ctrl" and
  // "CmdOrCtrl" both become "Control", and "alt" and "super" are capitalised. The key itself comes
  // last.
  for (const auto& c : good) {
    auto keys = shell::detail::accelerator_keys(c.text);
    ASSERT_TRUE(keys.ok()) << c.text << ": " << keys.error().message;
    EXPECT_EQ(*keys, c.keys) << c.text;
  }
  // Each of these is refused: an empty text, an empty part before or after a '+', and the unknown
  // modifier "Hyper".
  for (const char* bad : {"", "Ctrl+", "+Q", "Ctrl++Q", "Hyper+Q"})
    EXPECT_FALSE(shell::detail::accelerator_keys(bad).ok()) << bad;
}

// What the status notifier watcher says, in the order it may arrive, and whether a window may
// then be hidden behind the icon.
TEST(TrayPresence, ShownOnlyWhileTheCurrentWatcherHoldsTheItemAndHasAHost) {
  using Presence = shell::detail::StatusNotifierPresence;
  using Step = void (*)(Presence&);
  // ":1.5" and ":1.9" serve as the old and new watcher's bus names. An empty name means the
  // watcher has no owner.
  const Step appears = [](Presence& p) { p.watcher_changed(":1.5"); };
  const Step registers = [](Presence& p) { p.registered(":1.5"); };
  const Step has_host = [](Presence& p) { p.host_registered(":1.5", true); };
  const Step has_no_host = [](Presence& p) { p.host_registered(":1.5", false); };
  const Step vanishes = [](Presence& p) { p.watcher_changed(""); };
  const Step restarts = [](Presence& p) { p.watcher_changed(":1.9"); };
  const Step new_one_registers = [](Presence& p) { p.registered(":1.9"); };
  const Step new_one_has_host = [](Presence& p) { p.host_registered(":1.9", true); };
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool shown;
  } cases[] = {
      {"no watcher", {}, false},
      {"a watcher that has not answered", {appears}, false},
      {"registered, host not yet told", {appears, registers}, false},
      {"a host but the item not registered", {appears, has_host}, false},
      {"registered with a host", {appears, registers, has_host}, true},
      {"the host told before the registration", {appears, has_host, registers}, true},
      {"a watcher without a host", {appears, registers, has_no_host}, false},
      {"the last host leaves", {appears, registers, has_host, has_no_host}, false},
      {"the watcher leaves the bus", {appears, registers, has_host, vanishes}, false},
      {"answers from a watcher that left", {appears, vanishes, registers, has_host}, false},
      {"a new watcher; the old one's answers are stale",
       {appears, restarts, registers, has_host},
       false},
      {"a new watcher that is not told yet", {appears, registers, has_host, restarts}, false},
      {"a new watcher with a host",
       {appears, registers, has_host, restarts, new_one_registers, new_one_has_host},
       true},
      {"no owner is no watcher",
       {vanishes,
        [](Presence& p) {
          // A registration and a host answer tagged with the empty name do not count once the
          // watcher is gone.
          p.registered("");
          p.host_registered("", true);
        }},
       false},
  };
  // Each case starts from a fresh Presence, so shown() depends only on that case's steps. Across
  // the cases, it is true only when the current watcher has both confirmed the registration and
  // reported a host, in either order. Any change of watcher discards earlier answers.
  for (const auto& c : cases) {
    Presence presence;
    for (const Step step : c.steps) step(presence);
    EXPECT_EQ(presence.shown(), c.shown) << c.name;
  }
}

// The handlers are given no application here: an event they act on reaches for it and ends the
// process with 101, so a child that gets to its own exit code acted on nothing.
constexpr int kActedOnNothing = 7;

// EXPECT_EXIT runs the body in a child process. Near misses of the item ids must all be ignored,
// so the child reaches exit code 7. They differ in case, whitespace, separator, suffix, language
// or a trailing NUL.
TEST(TrayMenuEvent, OnlyTheItemsIdsRunACommand) {
  // The last id is built with length 5 so the NUL stays part of it, rather than ending the string
  // at "mute".
  const std::vector<std::string> ids = {
      "",          "Quit",        "quit ", " mute",    "full-screen",
      "refresh\n", "contact_us2", "tray",  "静音模式", std::string("mute\0", 5),
  };
  EXPECT_EXIT(
      {
        for (const auto& id : ids) quellbrand::handle_tray_menu_event({}, shell::MenuSelection{id});
        std::exit(kActedOnNothing);
      },
      testing::ExitedWithCode(kActedOnNothing), "");
  // Each item's id runs its command: all but one reach for the application, and "contact_us"
  // starts the desktop's opener, which is nowhere on this PATH.
  const struct {
    const char* id;
    const char* failure;
  } known[] = {
      {"full_screen", "outside a running application"},
      {"mute", "outside a running application"},
      {"refresh", "outside a running application"},
      {"official_website", "outside a running application"},
      {"contact_us", "cannot start xdg-open"},
      {"quit", "outside a running application"},
  };
  // Each id runs in its own child, and PATH is set inside that child, so the parent's PATH is
  // untouched. The child must exit with 101 and print text matching the item's failure pattern.
  for (const auto& item : known)
    EXPECT_EXIT(
        {
          setenv("PATH", "/nonexistent", 1);
          quellbrand::handle_tray_menu_event({}, shell::MenuSelection{item.id});
        },
        testing::ExitedWithCode(101), item.failure)
        << item.id;
}

TEST(TrayIconEvent, OnlyTheLeftButtonsReleaseActs) {
  using Kind = shell::TrayMouseEvent::Kind;
  using shell::MouseButton;
  using shell::MouseButtonState;
  // Builds a mouse event for the icon "tray" with the given kind, button and button state.
  auto event = [](Kind kind, MouseButton button, MouseButtonState state) {
    shell::TrayMouseEvent e;
    e.kind = kind;
    e.id = "tray";
    e.button = button;
    e.button_state = state;
    return e;
  };
  const std::vector<shell::TrayMouseEvent> ignored = {
      event(Kind::Click, MouseButton::Left, MouseButtonState::Down),
      event(Kind::Click, MouseButton::Right, MouseButtonState::Down),
      event(Kind::Click, MouseButton::Right, MouseButtonState::Up),
      event(Kind::Click, MouseButton::Middle, MouseButtonState::Down),
      event(Kind::Click, MouseButton::Middle, MouseButtonState::Up),
      // Not clicks, whatever their button fields hold.
      event(Kind::Enter, MouseButton::Left, MouseButtonState::Up),
      event(Kind::Move, MouseButton::Left, MouseButtonState::Up),
      event(Kind::Leave, MouseButton::Left, MouseButtonState::Up),
  };
  // None of these may reach for the application, so the child reaches exit code 7.
  EXPECT_EXIT(
      {
        for (const auto& e : ignored) quellbrand::handle_tray_icon_event({}, e);
        std::exit(kActedOnNothing);
      },
      testing::ExitedWithCode(kActedOnNothing), "");
  // A left-button release is the one event that acts. With no application, it ends with 101 and a
  // message containing "panicked at".
  EXPECT_EXIT(quellbrand::handle_tray_icon_event(
                  {}, event(Kind::Click, MouseButton::Left, MouseButtonState::Up)),
              testing::ExitedWithCode(101), "panicked at");
}

}  // namespace
