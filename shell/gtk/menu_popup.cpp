// A menu shown as a GTK pop-up at a screen position, for notification areas that ask the icon to
// show its own menu instead of drawing the exported one.
#include <gtk/gtk.h>

#include "gtk/menu_impl.hpp"

namespace shell::detail {

namespace {

// One shown pop-up: the menu it shows, its GTK menu, and the 1x1 window it is placed against.
struct Popup {
  std::shared_ptr<MenuImpl> menu;
  glib::Ref<GtkWidget> widget;
  GtkWidget* anchor = nullptr;  // a toplevel: GTK holds it until it is destroyed

  ~Popup();
};

void on_deactivate(GtkMenuShell*, gpointer data);

Popup::~Popup() {
  g_signal_handlers_disconnect_by_func(widget.get(), reinterpret_cast<gpointer>(on_deactivate),
                                       this);
  gtk_widget_destroy(widget.get());
  gtk_widget_destroy(anchor);
}

gboolean destroy_popup(gpointer data) {
  delete static_cast<Popup*>(data);
  return G_SOURCE_REMOVE;
}

void on_deactivate(GtkMenuShell* shell, gpointer data) {
  // GTK closes the menu before it activates the chosen entry: destroy it after that.
  g_signal_handlers_disconnect_by_func(shell, reinterpret_cast<gpointer>(on_deactivate), data);
  g_idle_add(destroy_popup, data);
}

void on_activate(GtkMenuItem*, gpointer data) {
  static_cast<MenuItemImpl*>(data)->choose();
}

GtkWidget* entry_for(MenuItemImpl& item) {
  const std::string label = item.label();
  GtkWidget* entry = item.check ? gtk_check_menu_item_new_with_label(label.c_str())
                                : gtk_menu_item_new_with_label(label.c_str());
  if (item.check) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry), item.checked());
  gtk_widget_set_sensitive(entry, item.enabled());
  // The item outlives the entry: the pop-up holds the menu, which holds its items.
  g_signal_connect(entry, "activate", G_CALLBACK(on_activate), &item);
  return entry;
}

}  // namespace

void popup_menu(const std::shared_ptr<MenuImpl>& menu, int x, int y) {
  auto* popup = new Popup{menu, glib::Ref<GtkWidget>::adopt(gtk_menu_new()),
                          gtk_window_new(GTK_WINDOW_POPUP)};
  gtk_window_move(GTK_WINDOW(popup->anchor), x, y);
  gtk_window_resize(GTK_WINDOW(popup->anchor), 1, 1);
  gtk_widget_show(popup->anchor);
  GtkWidget* widget = popup->widget.get();
  for (const auto& item : menu->items)
    gtk_menu_shell_append(GTK_MENU_SHELL(widget), entry_for(*item));
  gtk_widget_show_all(widget);
  g_signal_connect(widget, "deactivate", G_CALLBACK(on_deactivate), popup);

  const GdkRectangle at{0, 0, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(widget), gtk_widget_get_window(popup->anchor), &at,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  // Without a pointer grab GTK does not show the menu, and nothing would close it.
  if (!gtk_widget_get_mapped(widget)) delete popup;
}

}  // namespace shell::detail
