// Tray icons: the builder, and the icon as a status notifier item with its menu exported over
// the menu protocol. The application keeps every built icon until the process ends. A window
// hidden while the icon was in sight is never left out of reach when the icon goes: it comes
// back minimized.
#include "shell/tray.hpp"

#include <libdbusmenu-glib/server.h>

#include "gtk/app_impl.hpp"
#include "gtk/menu_impl.hpp"
#include "gtk/status_notifier.hpp"
#include "gtk/tray_conversions.hpp"

namespace shell {

namespace detail {

class Tray : public std::enable_shared_from_this<Tray> {
 public:
  Tray(App& app, TrayBuilder settings) : app(app), settings(std::move(settings)) {}

  App& app;
  const TrayBuilder settings;
  glib::Ref<DbusmenuServer> menu_server;
  std::unique_ptr<StatusNotifierItem> item;

  void on_request(StatusNotifierRequest request, int x, int y);
  void on_shown(bool shown);

 private:
  void click(MouseButton button, MouseButtonState state, int x, int y);
  void show_menu(int x, int y);
};

namespace {

// The application's tray icons, kept until the process ends.
struct TrayRegistry {
  std::vector<std::shared_ptr<Tray>> trays;
};

constexpr const char* kMenuPath = "/MenuBar";

std::string valid_utf8(const std::string& text) {
  glib::Chars valid(g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size())));
  return valid.get();
}

}  // namespace

void Tray::click(MouseButton button, MouseButtonState state, int x, int y) {
  if (!settings.icon_handler) return;
  TrayMouseEvent event;
  event.kind = TrayMouseEvent::Kind::Click;
  event.id = settings.id;
  event.position = {static_cast<double>(x), static_cast<double>(y)};
  // The host does not tell where the icon is; the rectangle stays empty.
  event.button = button;
  event.button_state = state;
  settings.icon_handler(TrayHandle(shared_from_this()), std::move(event));
}

void Tray::show_menu(int x, int y) {
  if (settings.menu) popup_menu(settings.menu->impl(), x, y);
}

void Tray::on_request(StatusNotifierRequest request, int x, int y) {
  const auto keep = shared_from_this();
  switch (request) {
    case StatusNotifierRequest::Activate:
      click(MouseButton::Left, MouseButtonState::Down, x, y);
      click(MouseButton::Left, MouseButtonState::Up, x, y);
      if (settings.menu_on_left_click) show_menu(x, y);
      break;
    case StatusNotifierRequest::SecondaryActivate:
      click(MouseButton::Middle, MouseButtonState::Down, x, y);
      click(MouseButton::Middle, MouseButtonState::Up, x, y);
      break;
    case StatusNotifierRequest::ContextMenu:
      // The menu opens as the right button goes down.
      click(MouseButton::Right, MouseButtonState::Down, x, y);
      show_menu(x, y);
      click(MouseButton::Right, MouseButtonState::Up, x, y);
      break;
  }
}

void Tray::on_shown(bool shown) {
  if (shown) return;
  // A copy: minimizing may run handlers that change the list.
  const auto windows = app.windows;
  for (const auto& window : windows)
    if (window->hidden) (void)minimize_window(window->handle());
}

}  // namespace detail

bool tray_icon_shown(const ApplicationHandle& handle) {
  for (const auto& tray : detail::app_of(handle).service<detail::TrayRegistry>().trays)
    if (tray->item && tray->item->shown()) return true;
  return false;
}

ApplicationHandle tray_app(const TrayHandle& tray) {
  return tray.impl() ? tray.impl()->app.handle() : ApplicationHandle{};
}

std::string tray_id(const TrayHandle& tray) {
  return tray.impl() ? tray.impl()->settings.id : std::string{};
}

TrayBuilder new_tray_builder(std::string id) {
  TrayBuilder builder;
  builder.id = std::move(id);
  return builder;
}

TrayBuilder set_tray_tooltip(TrayBuilder builder, std::string tooltip) {
  builder.tooltip = std::move(tooltip);
  return builder;
}

TrayBuilder set_tray_icon_image(TrayBuilder builder, Image image) {
  builder.icon = std::move(image);
  return builder;
}

TrayBuilder set_tray_menu(TrayBuilder builder, Menu menu) {
  builder.menu = std::move(menu);
  return builder;
}

TrayBuilder set_tray_left_click_menu(TrayBuilder builder, bool on) {
  builder.menu_on_left_click = on;
  return builder;
}

TrayBuilder set_tray_menu_handler(TrayBuilder builder, TrayMenuHandler handler) {
  builder.menu_handler = std::move(handler);
  return builder;
}

TrayBuilder set_tray_icon_handler(TrayBuilder builder, TrayIconHandler handler) {
  builder.icon_handler = std::move(handler);
  return builder;
}

Result<TrayHandle> build_tray_icon(TrayBuilder builder, const ApplicationHandle& handle) {
  using namespace detail;
  App& app = app_of(handle);
  auto& registry = app.service<TrayRegistry>();
  // The item sits at the one path a host looks at for a bus name: one icon per application.
  if (!registry.trays.empty()) return make_error("the application already has a tray icon");
  if (builder.menu && !builder.menu->impl()) return make_error("the tray menu is empty");

  StatusNotifierLook look;
  look.id = std::string(g_get_prgname() ? g_get_prgname() : "shell") + "-" + builder.id;
  look.title = g_get_application_name() ? g_get_application_name() : look.id;
  look.tooltip = cut_to_utf16_units(valid_utf8(builder.tooltip.value_or("")), kTooltipUtf16Units);
  if (builder.icon) {
    look.icon_argb = argb32_network_order(*builder.icon);
    if (look.icon_argb.empty()) return make_error("the tray icon's image is malformed");
    look.icon_width = static_cast<int>(builder.icon->width);
    look.icon_height = static_cast<int>(builder.icon->height);
  }
  look.item_is_menu = builder.menu && builder.menu_on_left_click;

  auto tray = std::make_shared<Tray>(app, std::move(builder));
  if (tray->settings.menu) {
    look.menu_path = kMenuPath;
    tray->menu_server = glib::Ref<DbusmenuServer>::adopt(dbusmenu_server_new(kMenuPath));
    dbusmenu_server_set_root(tray->menu_server.get(), tray->settings.menu->impl()->root.get());
  }
  std::weak_ptr<Tray> weak = tray;
  auto item = StatusNotifierItem::create(
      std::move(look),
      [weak](StatusNotifierRequest request, int x, int y) {
        if (const auto t = weak.lock()) t->on_request(request, x, y);
      },
      [weak](bool shown) {
        if (const auto t = weak.lock()) t->on_shown(shown);
      });
  if (!item) return item.error();
  tray->item = std::move(item).value();

  if (tray->settings.menu_handler) add_menu_listener(app, tray->settings.menu_handler);
  registry.trays.push_back(tray);
  return TrayHandle(std::move(tray));
}

}  // namespace shell
