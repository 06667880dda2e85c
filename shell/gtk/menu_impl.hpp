// Menus as the GTK backend keeps them: each item is a menu-protocol item (libdbusmenu) that the
// tray exports, and a menu is a root item holding them.
#pragma once

#include <libdbusmenu-glib/menuitem.h>

#include <memory>
#include <string>
#include <vector>

#include "core/glib_ptr.hpp"
#include "shell/menu.hpp"

namespace shell::detail {

class App;

class MenuItemImpl : public std::enable_shared_from_this<MenuItemImpl> {
 public:
  MenuItemImpl(App& app, std::string id, bool check);
  ~MenuItemImpl();
  MenuItemImpl(const MenuItemImpl&) = delete;
  MenuItemImpl& operator=(const MenuItemImpl&) = delete;

  App& app;
  const std::string id;
  const bool check;
  glib::Ref<DbusmenuMenuitem> item;

  std::string label() const;
  bool enabled() const;
  bool checked() const;
  // What choosing the item does, from any menu that shows it: a check item's tick flips, then
  // the application's menu listeners are told. A disabled item does nothing.
  void choose();

 private:
  gulong activated_id_ = 0;
};

class MenuImpl {
 public:
  explicit MenuImpl(App& app);
  ~MenuImpl();
  MenuImpl(const MenuImpl&) = delete;
  MenuImpl& operator=(const MenuImpl&) = delete;
  App& app;
  glib::Ref<DbusmenuMenuitem> root;
  std::vector<std::shared_ptr<MenuItemImpl>> items;
};

// Registers an application-wide menu listener; every chosen item of the application reaches it.
void add_menu_listener(App& app, MenuEventHandler handler);

// Shows the menu as a pop-up at the screen position; choosing an item in it is choosing the item.
void popup_menu(const std::shared_ptr<MenuImpl>& menu, int x, int y);

}  // namespace shell::detail
