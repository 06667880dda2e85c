// Menus: items (plain and check), a menu holding them, and the event of a chosen item.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/handles.hpp"
#include "shell/result.hpp"

namespace shell {

namespace detail {
class MenuItemImpl;
class MenuImpl;
}  // namespace detail

// A menu item. Items are shared and reference counted: a menu that holds an item keeps it alive,
// and copies of this handle share the one item.
class MenuItem {
 public:
  MenuItem() = default;
  explicit MenuItem(std::shared_ptr<detail::MenuItemImpl> impl) : impl_(std::move(impl)) {}
  const std::shared_ptr<detail::MenuItemImpl>& impl() const { return impl_; }

 private:
  std::shared_ptr<detail::MenuItemImpl> impl_;
};

// An item with a tick. The menu layer flips the tick each time the item is chosen, before the
// menu event is delivered.
class CheckMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
};

// A menu: its items in order. Shared and reference counted like the items.
class Menu {
 public:
  Menu() = default;
  explicit Menu(std::shared_ptr<detail::MenuImpl> impl) : impl_(std::move(impl)) {}
  const std::shared_ptr<detail::MenuImpl>& impl() const { return impl_; }

 private:
  std::shared_ptr<detail::MenuImpl> impl_;
};

// The event of a chosen menu item: the item's id.
struct MenuSelection {
  std::string id;
};

// Told of every menu event of the application, on the main thread.
using MenuEventHandler = std::function<void(const ApplicationHandle&, MenuSelection)>;

// `accelerator` is shown beside the label, e.g. "Ctrl+Shift+Q"; none for no accelerator.
Result<MenuItem> new_menu_item(const ApplicationHandle& app, std::string id, std::string label,
                               bool enabled, std::optional<std::string> accelerator);
Result<CheckMenuItem> new_check_menu_item(const ApplicationHandle& app, std::string id,
                                          std::string label, bool enabled, bool checked,
                                          std::optional<std::string> accelerator);
// A menu with the items in order. An item can be in one menu only.
Result<Menu> new_menu_with_items(const ApplicationHandle& app, const std::vector<MenuItem>& items);

}  // namespace shell
