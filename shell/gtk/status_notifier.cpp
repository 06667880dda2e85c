/*
 * Puts a StatusNotifierItem object on the session bus under a bus name unique to this process and
 * item, answers a host's property reads and method calls, and tracks whether a notification area
 * shows it. create opens the connection, and export_on_bus registers the object, takes the name,
 * then subscribes to watcher signals and watches the watcher's name. Each new watcher owner leads
 * to register_with, whose success leads to ask_for_host. Both answers reach StatusNotifierPresence
 * through update_presence, which calls on_shown only when the shown state flips. Asynchronous
 * calls carry a heap WatcherCall and share the item's cancellable, which the destructor cancels
 * first.
 */
#include "gtk/status_notifier.hpp"

#include <unistd.h>

#include <atomic>

#include "shell/log.hpp"

namespace shell::detail {

namespace {

// Signals are matched on this interface and path, and the name is watched for its owner's arrival
// and departure.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
// A host that is given a bus name looks for the item at this path.
constexpr const char* kItemPath = "/StatusNotifierItem";
// Given as Menu when the look has no menu path, because an object-path property cannot be empty.
constexpr const char* kNoMenuPath = "/NO_DBUSMENU";
// Used by every synchronous and watcher call here; only the ReleaseName call in the destructor
// uses the default timeout.
constexpr int kCallTimeoutMs = 5000;

// GDBus checks incoming calls and property reads against this description, so a method or property
// added here also needs a branch in on_method_call or on_get_property.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="Activate"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="Scroll"><arg name="delta" type="i"/><arg name="orientation" type="s"/></method>
  </interface>
</node>)xml";

// Parsed on first use and kept for the process; the XML holds one interface, so index 0 is always
// the item interface.
GDBusInterfaceInfo* item_interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

using VariantPtr = glib::Owned<GVariant, g_variant_unref>;

// Blocks for at most kCallTimeoutMs, with no cancellable; the reply comes back owned, or null with
// `error` set.
VariantPtr call_bus_sync(GDBusConnection* connection, const char* name, const char* path,
                         const char* interface, const char* method, GVariant* parameters,
                         const GVariantType* reply, GError** error) {
  return VariantPtr(g_dbus_connection_call_sync(connection, name, path, interface, method,
                                                parameters, reply, G_DBUS_CALL_FLAGS_NONE,
                                                kCallTimeoutMs, nullptr, error));
}

// Addresses the bus daemon itself, for name requests.
VariantPtr call_daemon_sync(GDBusConnection* connection, const char* method, GVariant* parameters,
                            const GVariantType* reply, GError** error) {
  return call_bus_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus", method, parameters, reply, error);
}

// The IconPixmap value: one (width, height, bytes) entry when the look has pixels, otherwise an
// empty list.
GVariant* pixmaps(const StatusNotifierLook& look) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (!look.icon_argb.empty()) {
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, look.icon_argb.data(),
                                                look.icon_argb.size(), 1);
    // The byte array built above goes in as a ready-made variant through the @ay format.
    g_variant_builder_add(&list, "(ii@ay)", look.icon_width, look.icon_height, bytes);
  }
  return g_variant_builder_end(&list);
}

// An empty a(iiay), for the overlay and attention pixmaps and the tooltip's icon.
GVariant* no_pixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// For process 4321 this gives org.kde.StatusNotifierItem-4321-1, then -2 for the next item; the
// counter keeps two items of one process from asking for the same name.
std::string next_bus_name() {
  static std::atomic<unsigned> count{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

}  // namespace

// An answer awaited from one watcher: the item it is for, which watcher was asked, and what to
// do with the answer.
struct StatusNotifierItem::WatcherCall {
  // The destructor cancels pending calls, so the callback returns before it would use a destroyed
  // item.
  StatusNotifierItem* item;
  // The unique name that was asked, handed back to `done` so presence can drop answers from a
  // watcher that has since left.
  std::string watcher;
  // A plain function pointer, so only captureless lambdas can be given; the item and watcher reach
  // them as arguments.
  WatcherReply done;
};

// The bus name is chosen here, before anything is exported, and each item gets its own
// cancellable.
StatusNotifierItem::StatusNotifierItem(glib::Ref<GDBusConnection> connection,
                                       StatusNotifierLook look, StatusNotifierHandler handler,
                                       StatusNotifierShownHandler on_shown)
    : connection_(std::move(connection)),
      look_(std::move(look)),
      handler_(std::move(handler)),
      on_shown_(std::move(on_shown)),
      bus_name_(next_bus_name()),
      cancellable_(glib::Ref<GCancellable>::adopt(g_cancellable_new())) {}

// The item is put on the heap before export because the bus keeps `this` as user data for the
// object, the signal subscription and the name watch, so its address must not change.
Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::create(
    StatusNotifierLook look, StatusNotifierHandler handler, StatusNotifierShownHandler on_shown) {
  glib::ErrorPtr error;
  auto connection =
      glib::Ref<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error.out()));
  if (!connection)
    return make_error("no session bus for the tray icon: " + glib::error_text(error.get()));
  std::unique_ptr<StatusNotifierItem> item(new StatusNotifierItem(
      std::move(connection), std::move(look), std::move(handler), std::move(on_shown)));
  // On failure the unique_ptr destroys the item, and the destructor undoes only the steps whose id
  // or flag was set.
  if (auto r = item->export_on_bus(); !r) return r.error();
  return item;
}

Result<void> StatusNotifierItem::export_on_bus() {
  GDBusConnection* bus = connection_.get();
  glib::ErrorPtr error;
  // No property setter: every property is read-only.
  static const GDBusInterfaceVTable vtable{on_method_call, on_get_property, nullptr, {}};
  object_id_ = g_dbus_connection_register_object(bus, kItemPath, item_interface_info(), &vtable,
                                                 this, nullptr, &error.out());
  if (!object_id_)
    return make_error("the tray icon could not be put on the bus: " +
                      glib::error_text(error.get()));

  // The daemon's RequestName flag not to wait in a queue, and its reply meaning this connection
  // now owns the name.
  constexpr guint32 kDoNotQueue = 4, kPrimaryOwner = 1;
  auto named =
      call_daemon_sync(bus, "RequestName", g_variant_new("(su)", bus_name_.c_str(), kDoNotQueue),
                       G_VARIANT_TYPE("(u)"), &error.out());
  // Stays 0 when the call failed, so a failed call and any other answer take the same error path.
  guint32 answer = 0;
  if (named) g_variant_get(named.get(), "(u)", &answer);
  // When the call succeeded with another answer there is no GError, and the text falls back to
  // "the name is taken".
  if (answer != kPrimaryOwner)
    return make_error("the tray icon could not take the bus name " + bus_name_ + ": " +
                      glib::error_text(error.get(), "the name is taken"));
  // Set only here, so the destructor releases the name only when it was taken.
  name_owned_ = true;

  // Hosts coming and going are told by the watcher; its own leaving by the bus.
  signal_id_ = g_dbus_connection_signal_subscribe(bus, nullptr, kWatcherName, nullptr, kWatcherPath,
                                                  nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  on_watcher_signal, this, nullptr);
  // A notification area that starts later, restarts, or another that takes over, learns of the
  // item anew.
  watch_id_ =
      g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     on_watcher_appeared, on_watcher_vanished, this, nullptr);
  // Success says nothing about being shown: registration happens later, from on_watcher_appeared.
  return {};
}

// Cancelling first makes pending watcher callbacks see G_IO_ERROR_CANCELLED and return; then the
// subscriptions that hold `this` are removed.
StatusNotifierItem::~StatusNotifierItem() {
  g_cancellable_cancel(cancellable_.get());
  if (watch_id_) g_bus_unwatch_name(watch_id_);
  if (signal_id_) g_dbus_connection_signal_unsubscribe(connection_.get(), signal_id_);
  if (object_id_) g_dbus_connection_unregister_object(connection_.get(), object_id_);
  // Sent without callback or cancellable, since nothing is left to handle an answer.
  if (name_owned_)
    g_dbus_connection_call(connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ReleaseName",
                           g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           -1, nullptr, nullptr, nullptr);
}

// e.g. registered, then a host answer of true, flips shown from false to true and calls
// on_shown(true) once; a second answer of true calls nothing.
template <class Change>
void StatusNotifierItem::update_presence(Change change) {
  const bool before = presence_.shown();
  change(presence_);
  if (presence_.shown() != before && on_shown_) on_shown_(presence_.shown());
}

void StatusNotifierItem::call_watcher(const std::string& watcher, const char* interface,
                                      const char* method, GVariant* parameters,
                                      const GVariantType* reply_type, WatcherReply done) {
  // Sent to the watcher's unique name, so that the answer is known to come from the one asked.
  g_dbus_connection_call(
      connection_.get(), watcher.c_str(), kWatcherPath, interface, method, parameters, reply_type,
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable_.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the WatcherCall allocated below, so it is freed on every path, cancellation
        // included.
        std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(data));
        glib::ErrorPtr error;
        VariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error.out()));
        // Cancelled: the item is gone.
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        // On failure `reply` is null and `error` is set; the reply is released once `done`
        // returns.
        call->done(*call->item, call->watcher, reply.get(), error.get());
      },
      new WatcherCall{this, watcher, done});
}

// The watcher is given the bus name, not a path, and then finds the item at kItemPath; a null
// reply type accepts any answer.
void StatusNotifierItem::register_with(const std::string& watcher) {
  call_watcher(
      watcher, kWatcherName, "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()),
      nullptr,
      [](StatusNotifierItem& item, const std::string& watcher, GVariant* reply,
         const GError* error) {
        // Presence stays unregistered, so the item counts as not shown until a watcher accepts it.
        if (!reply) {
          log_error("the notification area refused the tray icon: " + glib::error_text(error));
          return;
        }
        // Recorded only when this watcher is still the current one; being accepted alone does not
        // say whether any host displays the item, so the host question follows.
        item.update_presence([&](auto& p) { p.registered(watcher); });
        item.ask_for_host(watcher);
      });
}

// Reads the watcher's IsStatusNotifierHostRegistered through the standard Properties.Get.
void StatusNotifierItem::ask_for_host(const std::string& watcher) {
  call_watcher(
      watcher, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      [](StatusNotifierItem& item, const std::string& watcher, GVariant* reply, const GError*) {
        // A watcher that cannot say counts as one without a host: nothing is hidden behind it.
        gboolean host = FALSE;
        if (reply) {
          GVariant* boxed = nullptr;
          // The reply is (v): the boxed value is unwrapped and owned by VariantPtr, and anything
          // but a boolean leaves `host` false.
          g_variant_get(reply, "(v)", &boxed);
          VariantPtr value(boxed);
          if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN))
            host = g_variant_get_boolean(value.get());
        }
        // A failed call also lands here with host false, clearing a host reported earlier by the
        // same watcher.
        item.update_presence([&](auto& p) { p.host_registered(watcher, host); });
      });
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const char*, const char* owner,
                                             gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // A repeated report of the same owner is ignored, so it does not reset a registration already
  // made.
  if (item->presence_.watcher() == owner) return;
  // Resetting presence may call on_shown(false) before registering with the new owner.
  item->update_presence([&](auto& p) { p.watcher_changed(owner); });
  item->register_with(owner);
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer self) {
  // An empty owner clears the state; is_current never matches an empty name, so late answers from
  // the old watcher are dropped.
  static_cast<StatusNotifierItem*>(self)->update_presence(
      [](auto& p) { p.watcher_changed(std::string()); });
}

// The subscription takes every signal of the watcher interface at the watcher path from any
// sender; only host signals from the current watcher's unique name lead to a new question.
void StatusNotifierItem::on_watcher_signal(GDBusConnection*, const char* sender, const char*,
                                           const char*, const char* signal, GVariant*,
                                           gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string_view name = signal;
  if (name != "StatusNotifierHostRegistered" && name != "StatusNotifierHostUnregistered") return;
  // Another host may still be there after one leaves: ask rather than count.
  if (sender && item->presence_.watcher() == sender) item->ask_for_host(sender);
}

// Activate, SecondaryActivate and ContextMenu map to requests; any other method the interface
// allows, which is Scroll, gets an empty reply.
void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string_view name = method;
  StatusNotifierRequest request;
  if (name == "Activate")
    request = StatusNotifierRequest::Activate;
  else if (name == "SecondaryActivate")
    request = StatusNotifierRequest::SecondaryActivate;
  else if (name == "ContextMenu")
    request = StatusNotifierRequest::ContextMenu;
  else {
    g_dbus_method_invocation_return_value(invocation, nullptr);  // Scroll: nothing to do
    return;
  }
  gint32 x = 0, y = 0;
  // Each of the three mapped methods takes (ii), as the introspection data declares.
  g_variant_get(parameters, "(ii)", &x, &y);
  // Answer first: the handler may wait on the user, the host should not.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // With no handler the call is still answered and nothing more happens.
  if (item->handler_) item->handler_(request, x, y);
}

// Status and Category are fixed, WindowId is 0, and the icon goes only as pixels: every icon-name
// property is an empty string.
GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*,
                                              const char*, const char* property, GError** error,
                                              gpointer self) {
  const auto& look = static_cast<StatusNotifierItem*>(self)->look_;
  const std::string_view name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(look.id.c_str());
  if (name == "Title") return g_variant_new_string(look.title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps(look);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "IconThemePath" || name == "IconName" || name == "OverlayIconName" ||
      name == "AttentionIconName" || name == "AttentionMovieName")
    return g_variant_new_string("");
  // The tuple is icon name, icon pixmaps, title and description; the tooltip text goes in the
  // title slot.
  if (name == "ToolTip")
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), look.tooltip.c_str(), "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(look.item_is_menu);
  if (name == "Menu")
    return g_variant_new_object_path(look.menu_path.empty() ? kNoMenuPath : look.menu_path.c_str());
  // Reached only for a property the introspection data declares but no branch above handles.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s on %s", property,
              kItemInterface);
  return nullptr;
}

}  // namespace shell::detail
