// Menu items and menus on libdbusmenu's item model, and the application's menu listeners.
#include <libdbusmenu-glib/menuitem.h>

#include <algorithm>

#include "gtk/app_impl.hpp"
#include "gtk/menu_impl.hpp"
#include "gtk/tray_conversions.hpp"

namespace shell {

namespace detail {

namespace {

// The application's menu listeners, one list per application reached through app.service; choose()
// calls each of them in the order add_menu_listener appended them.
struct MenuListeners {
  std::vector<MenuEventHandler> handlers;
};

// Activation from the exported menu runs the same choose() as an entry of a GTK pop-up, so both
// ways tick and notify alike.
void on_item_activated(DbusmenuMenuitem*, guint, gpointer data) {
  static_cast<MenuItemImpl*>(data)->choose();
}

}  // namespace

MenuItemImpl::MenuItemImpl(App& app, std::string id, bool check)
    : app(app),
      id(std::move(id)),
      check(check),
      item(glib::Ref<DbusmenuMenuitem>::adopt(dbusmenu_menuitem_new())) {
  // No item is reported by the caller; there is nothing to listen to.
  if (!item) return;
  // The handler keeps the raw this, so the destructor must disconnect it before the item goes.
  activated_id_ = g_signal_connect(item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                                   G_CALLBACK(on_item_activated), this);
}

MenuItemImpl::~MenuItemImpl() {
  // activated_id_ is still 0 when no dbusmenu item was made, and then there is nothing to
  // disconnect.
  if (item && activated_id_) g_signal_handler_disconnect(item.get(), activated_id_);
}

std::string MenuItemImpl::label() const {
  const char* text = dbusmenu_menuitem_property_get(item.get(), DBUSMENU_MENUITEM_PROP_LABEL);
  // An item without a label property gives an empty string, not a null.
  return text ? text : "";
}

bool MenuItemImpl::enabled() const {
  return dbusmenu_menuitem_property_get_bool(item.get(), DBUSMENU_MENUITEM_PROP_ENABLED);
}

bool MenuItemImpl::checked() const {
  // A plain item always reads as unchecked, whatever toggle state its dbusmenu item holds.
  return check &&
         dbusmenu_menuitem_property_get_int(item.get(), DBUSMENU_MENUITEM_PROP_TOGGLE_STATE) ==
             DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED;
}

void MenuItemImpl::choose() {
  if (!enabled()) return;
  const auto keep = shared_from_this();  // a listener may drop the last other reference
  // The menu protocol's library leaves the tick alone: flipping it is the menu layer's job.
  if (check)
    dbusmenu_menuitem_property_set_int(item.get(), DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                       checked() ? DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED
                                                 : DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED);
  // The list is copied first: a listener that adds another listener cannot invalidate this loop,
  // and the new one is first called on the next choice.
  const auto handlers = app.service<MenuListeners>().handlers;
  for (const auto& handler : handlers) handler(app.handle(), MenuSelection{id});
}

MenuImpl::MenuImpl(App& app)
    : app(app), root(glib::Ref<DbusmenuMenuitem>::adopt(dbusmenu_menuitem_new())) {}

MenuImpl::~MenuImpl() {
  // The items may outlive the menu; they leave it free to go into another.
  if (root)
    for (const auto& impl : items) dbusmenu_menuitem_child_delete(root.get(), impl->item.get());
}

void add_menu_listener(App& app, MenuEventHandler handler) {
  // Listeners are only appended here; each one hears every choice made from then on.
  app.service<MenuListeners>().handlers.push_back(std::move(handler));
}

namespace {

// Builds the item behind both public constructors: check makes it a toggle item, and checked
// counts only when check is set. On failure the partly built item is dropped and the error
// returned.
Result<std::shared_ptr<MenuItemImpl>> new_item(const ApplicationHandle& handle, std::string id,
                                               std::string label, bool enabled, bool check,
                                               bool checked,
                                               const std::optional<std::string>& accelerator) {
  App& app = app_of(handle);
  auto impl = std::make_shared<MenuItemImpl>(app, std::move(id), check);
  DbusmenuMenuitem* item = impl->item.get();
  if (!item) return make_error("the menu item \"" + impl->id + "\" could not be created");
  // Labels go over D-Bus, which carries valid UTF-8 only.
  glib::Chars valid(g_utf8_make_valid(label.c_str(), static_cast<gssize>(label.size())));
  dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, valid.get());
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, enabled);
  if (check) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE,
                                   DBUSMENU_MENUITEM_TOGGLE_CHECK);
    dbusmenu_menuitem_property_set_int(item, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                       checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED
                                               : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
  }
  if (accelerator) {
    // A rejected accelerator fails the whole item. The shortcut property is a list of key
    // combinations, each a list of key names; the names accelerator_keys gives become its single
    // inner list.
    auto keys = accelerator_keys(*accelerator);
    if (!keys) return keys.error();
    GVariantBuilder one;
    g_variant_builder_init(&one, G_VARIANT_TYPE("as"));
    for (const auto& key : *keys) g_variant_builder_add(&one, "s", key.c_str());
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("aas"));
    g_variant_builder_add_value(&all, g_variant_builder_end(&one));
    dbusmenu_menuitem_property_set_variant(item, DBUSMENU_MENUITEM_PROP_SHORTCUT,
                                           g_variant_builder_end(&all));
  }
  return impl;
}

}  // namespace

}  // namespace detail

Result<MenuItem> new_menu_item(const ApplicationHandle& app, std::string id, std::string label,
                               bool enabled, std::optional<std::string> accelerator) {
  auto impl =
      detail::new_item(app, std::move(id), std::move(label), enabled, false, false, accelerator);
  if (!impl) return impl.error();
  return MenuItem(std::move(impl).value());
}

Result<CheckMenuItem> new_check_menu_item(const ApplicationHandle& app, std::string id,
                                          std::string label, bool enabled, bool checked,
                                          std::optional<std::string> accelerator) {
  auto impl =
      detail::new_item(app, std::move(id), std::move(label), enabled, true, checked, accelerator);
  if (!impl) return impl.error();
  return CheckMenuItem(std::move(impl).value());
}

// Every item is checked before any is attached, so an error leaves no item of the list inside the
// new root.
Result<Menu> new_menu_with_items(const ApplicationHandle& handle,
                                 const std::vector<MenuItem>& items) {
  detail::App& app = detail::app_of(handle);
  auto menu = std::make_shared<detail::MenuImpl>(app);
  if (!menu->root) return make_error("the menu could not be created");
  for (const auto& item : items) {
    const auto& impl = item.impl();
    if (!impl) return make_error("an empty menu item cannot go into a menu");
    // std::count compares shared pointers: the same item twice in the list is refused, while two
    // distinct items with one id are both accepted. An item that already has a dbusmenu parent
    // belongs to another menu.
    const bool twice = std::count(menu->items.begin(), menu->items.end(), impl) != 0;
    if (twice || dbusmenu_menuitem_get_parent(impl->item.get()))
      return make_error("the menu item \"" + impl->id + "\" is already in a menu");
    menu->items.push_back(impl);
  }
  // Children are appended in the order of the list.
  for (const auto& impl : menu->items)
    dbusmenu_menuitem_child_append(menu->root.get(), impl->item.get());
  return Menu(std::move(menu));
}

}  // namespace shell
