// The notification-area (tray) icon: its builder, its events and its handle.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/config.hpp"
#include "shell/handles.hpp"
#include "shell/menu.hpp"
#include "shell/result.hpp"

namespace shell {

namespace detail {
class Tray;
}

// A built tray icon. The application keeps the icon until the process ends; dropping the handle
// does not remove it.
class TrayHandle {
 public:
  TrayHandle() = default;
  explicit TrayHandle(std::shared_ptr<detail::Tray> tray) : tray_(std::move(tray)) {}
  const std::shared_ptr<detail::Tray>& impl() const { return tray_; }

 private:
  std::shared_ptr<detail::Tray> tray_;
};

ApplicationHandle tray_app(const TrayHandle& tray);
std::string tray_id(const TrayHandle& tray);

enum class MouseButton { Left, Right, Middle };
enum class MouseButtonState { Up, Down };

struct PhysicalPosition {
  double x = 0, y = 0;
};
struct PhysicalSize {
  double width = 0, height = 0;
};
struct ScreenRect {
  PhysicalPosition position;
  PhysicalSize size;
};

// An event of a tray icon. Every kind carries the icon's id, the cursor position and the icon's
// screen rectangle (empty where the notification area does not tell it); a click also carries
// the button and whether it went down or up.
struct TrayMouseEvent {
  enum class Kind { Click, Enter, Move, Leave };
  Kind kind = Kind::Click;
  std::string id;
  PhysicalPosition position;
  ScreenRect rect;
  MouseButton button = MouseButton::Left;                // Click only
  MouseButtonState button_state = MouseButtonState::Up;  // Click only
};

// Called on the main thread with every menu event of the application.
using TrayMenuHandler = MenuEventHandler;
// Called on the main thread with every event of this icon.
using TrayIconHandler = std::function<void(const TrayHandle&, TrayMouseEvent)>;

struct TrayBuilder {
  std::string id;
  std::optional<std::string> tooltip;
  std::optional<Image> icon;
  std::optional<Menu> menu;
  bool menu_on_left_click = true;
  TrayMenuHandler menu_handler;
  TrayIconHandler icon_handler;
};

TrayBuilder new_tray_builder(std::string id);
TrayBuilder set_tray_tooltip(TrayBuilder builder, std::string tooltip);
TrayBuilder set_tray_icon_image(TrayBuilder builder, Image image);
TrayBuilder set_tray_menu(TrayBuilder builder, Menu menu);
TrayBuilder set_tray_left_click_menu(TrayBuilder builder, bool on);
TrayBuilder set_tray_menu_handler(TrayBuilder builder, TrayMenuHandler handler);
TrayBuilder set_tray_icon_handler(TrayBuilder builder, TrayIconHandler handler);

// Puts the icon on the session bus for the notification area, now or whenever one appears
// later. Fails when the icon cannot be put on the bus. The menu handler becomes an
// application-wide menu listener.
Result<TrayHandle> build_tray_icon(TrayBuilder builder, const ApplicationHandle& app);

// Whether a notification area shows one of the application's tray icons now, as its status
// notifier watcher says: the icon is registered with it and it has a host. Once no icon is shown
// any more, windows hidden with hide_window come back minimized.
bool tray_icon_shown(const ApplicationHandle& app);

}  // namespace shell
