// A status notifier item on the session bus: the notification-area icon as the desktop's tray
// host sees it. It is on the bus whether or not a notification area is, and registers with the
// status notifier watcher whenever one takes the watcher's name (a panel that starts late or
// restarts). It follows what the watcher says to know whether a host shows it.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/glib_ptr.hpp"
#include "gtk/status_notifier_presence.hpp"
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
// Told each time the item comes into a host's sight or goes out of it.
using StatusNotifierShownHandler = std::function<void(bool shown)>;

class StatusNotifierItem {
 public:
  // Exports the item and watches for the watcher; an error when there is no session bus or the
  // item cannot be put on it. No watcher yet is no error.
  static Result<std::unique_ptr<StatusNotifierItem>> create(StatusNotifierLook look,
                                                            StatusNotifierHandler handler,
                                                            StatusNotifierShownHandler on_shown);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  const std::string& bus_name() const { return bus_name_; }
  // Whether a notification area shows the item now.
  bool shown() const { return presence_.shown(); }

 private:
  StatusNotifierItem(glib::Ref<GDBusConnection> connection, StatusNotifierLook look,
                     StatusNotifierHandler handler, StatusNotifierShownHandler on_shown);
  Result<void> export_on_bus();
  using WatcherReply = void (*)(StatusNotifierItem&, const std::string& watcher, GVariant* reply,
                                const GError* error);
  struct WatcherCall;
  void call_watcher(const std::string& watcher, const char* interface, const char* method,
                    GVariant* parameters, const GVariantType* reply_type, WatcherReply done);
  void register_with(const std::string& watcher);
  void ask_for_host(const std::string& watcher);
  template <class Change>
  void update_presence(Change change);

  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_watcher_signal(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                gpointer self);

  glib::Ref<GDBusConnection> connection_;
  StatusNotifierLook look_;
  StatusNotifierHandler handler_;
  StatusNotifierShownHandler on_shown_;
  std::string bus_name_;
  bool name_owned_ = false;
  guint object_id_ = 0;
  guint watch_id_ = 0;
  guint signal_id_ = 0;
  StatusNotifierPresence presence_;
  glib::Ref<GCancellable> cancellable_;
};

}  // namespace shell::detail
