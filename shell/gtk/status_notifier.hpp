// A status notifier item on the session bus: the notification-area icon as the desktop's tray
// host sees it. It registers with the status notifier watcher, and again whenever a new watcher
// takes the watcher's name.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/glib_ptr.hpp"
#include "shell/result.hpp"

namespace shell::detail {

struct StatusNotifierLook {
  std::string id;     // stable name of the item, per application
  std::string title;  // the application's name
  std::string tooltip;
  int icon_width = 0, icon_height = 0;
  std::vector<std::uint8_t> icon_argb;  // ARGB32, network byte order; empty for no icon
  std::string menu_path;                // object path of the exported menu; empty for none
  bool item_is_menu = false;            // the host shows the menu on a primary click
};

// What the host asks the item to do, at a screen position.
enum class StatusNotifierRequest { Activate, SecondaryActivate, ContextMenu };
using StatusNotifierHandler = std::function<void(StatusNotifierRequest, int x, int y)>;

class StatusNotifierItem {
 public:
  // Exports the item and registers it with the watcher; an error when there is no session bus,
  // no watcher on it, or the watcher refuses the item.
  static Result<std::unique_ptr<StatusNotifierItem>> create(StatusNotifierLook look,
                                                            StatusNotifierHandler handler);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  const std::string& bus_name() const { return bus_name_; }

 private:
  StatusNotifierItem(glib::Ref<GDBusConnection> connection, StatusNotifierLook look,
                     StatusNotifierHandler handler);
  Result<void> export_and_register();
  void register_again(const char* watcher_owner);

  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);

  glib::Ref<GDBusConnection> connection_;
  StatusNotifierLook look_;
  StatusNotifierHandler handler_;
  std::string bus_name_;
  bool name_owned_ = false;
  guint object_id_ = 0;
  guint watch_id_ = 0;
  std::string watcher_owner_;  // the unique name of the watcher the item is registered with
  glib::Ref<GCancellable> cancellable_;
};

}  // namespace shell::detail
