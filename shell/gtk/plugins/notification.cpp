// The notification plug-in: desktop notifications through the desktop's notification service
// on the session bus. A service may take long to answer or never answer, so a notification is
// sent without waiting: the page gets its answer when the service answers or the call fails,
// and the event loop goes on meanwhile. The desktop asks for no permission to show
// notifications, so every permission query answers that it is granted.
#include <gio/gio.h>

#include <memory>

#include "core/glib_ptr.hpp"
#include "gtk/plugins/command_table.hpp"
#include "shell/app.hpp"
#include "shell/log.hpp"
#include "shell/plugin.hpp"

namespace shell {

namespace {

constexpr const char* kGranted = "granted";
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kServerChoosesExpiry = -1;

struct NotificationText {
  std::string title;
  std::string body;
  std::string icon;
};

std::optional<std::string> text_option(const Json& options, const char* key) {
  const auto found = options.find(key);
  if (found == options.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// { options: { title, body?, icon? } }
Result<NotificationText> notification_from_payload(const Payload& payload) {
  const Json* json = std::get_if<Json>(&payload);
  const Json* options = nullptr;
  if (json && json->is_object())
    if (const auto found = json->find("options"); found != json->end() && found->is_object())
      options = &*found;
  if (!options) return make_error("command notify expected an object for key options");
  auto title = text_option(*options, "title");
  if (!title) return make_error("command notify expected a text for the option title");
  return NotificationText{std::move(*title), text_option(*options, "body").value_or(""),
                          text_option(*options, "icon").value_or("")};
}

// The arguments of Notify: app name, replaces id, icon, summary, body, actions, hints, expiry.
GVariant* notify_arguments(const std::string& app_name, const NotificationText& text) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  return g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, text.icon.c_str(),
                       text.title.c_str(), text.body.c_str(), &actions, &hints,
                       kServerChoosesExpiry);
}

// Answers the page once the service has answered Notify, or the call has failed.
void on_notify_answered(GObject* connection, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<CommandRequest> request(static_cast<CommandRequest*>(data));
  glib::ErrorPtr error;
  const glib::Owned<GVariant, g_variant_unref> answer(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error.out()));
  if (!answer) {
    reply_command_error(*request,
                        "the notification could not be shown: " + glib::error_text(error.get()));
    return;
  }
  reply_command_ok(*request, Json(nullptr));
}

Result<Json> is_permission_granted(CommandRequest&) {
  return Json(true);
}
Result<Json> request_permission(CommandRequest&) {
  return Json(kGranted);
}
Result<Json> permission_state(CommandRequest&) {
  return Json(kGranted);
}
Result<Json> check_permissions(CommandRequest&) {
  return Json{{"display", kGranted}};
}

constexpr detail::CommandEntry kPermissionCommands[] = {
    {"is_permission_granted", is_permission_granted},
    {"request_permission", request_permission},
    {"permission_state", permission_state},
    {"check_permissions", check_permissions},
};

class NotificationPlugin final : public detail::TablePlugin {
 public:
  NotificationPlugin() : TablePlugin("notification", kPermissionCommands) {}

  Result<void> setup(const ApplicationHandle& app) override {
    app_name_ = app_config(app).product_name;
    // Without a session bus the rest of the program still runs; notify says why.
    glib::ErrorPtr error;
    bus_ = glib::Ref<GDBusConnection>::adopt(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error.out()));
    if (!bus_)
      log_error("desktop notifications could not be set up: " + glib::error_text(error.get()));
    return {};
  }

  bool handle_command(CommandRequest& request) override {
    if (request.command != "notify") return TablePlugin::handle_command(request);
    auto text = notification_from_payload(request.payload);
    if (!text) {
      reply_command_error(request, text.error().message);
      return true;
    }
    if (!bus_) {
      reply_command_error(request, "desktop notifications are not available");
      return true;
    }
    // The request travels with the call and is answered from its callback only.
    auto* pending = new CommandRequest(std::move(request));
    request.reply = nullptr;
    g_dbus_connection_call(bus_.get(), kService, kObjectPath, kInterface, "Notify",
                           notify_arguments(app_name_, *text), G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notify_answered, pending);
    return true;
  }

 private:
  std::string app_name_;
  glib::Ref<GDBusConnection> bus_;
};

}  // namespace

PluginPtr init_notification_plugin() {
  return std::make_shared<NotificationPlugin>();
}

}  // namespace shell
