// The notification plug-in: desktop notifications through libnotify. The desktop asks for no
// permission to show them, so every permission query answers that it is granted.
#include <libnotify/notify.h>

#include "core/glib_ptr.hpp"
#include "gtk/plugins/command_table.hpp"
#include "shell/app.hpp"
#include "shell/log.hpp"
#include "shell/plugin.hpp"

namespace shell {

namespace {

constexpr const char* kGranted = "granted";

std::optional<std::string> text_option(const Json& options, const char* key) {
  const auto found = options.find(key);
  if (found == options.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// { options: { title, body?, icon? } }
Result<Json> notify(CommandRequest& request) {
  const Json* payload = std::get_if<Json>(&request.payload);
  const Json* options = nullptr;
  if (payload && payload->is_object())
    if (const auto found = payload->find("options"); found != payload->end() && found->is_object())
      options = &*found;
  if (!options) return make_error("command notify expected an object for key options");
  const auto title = text_option(*options, "title");
  if (!title) return make_error("command notify expected a text for the option title");
  const auto body = text_option(*options, "body");
  const auto icon = text_option(*options, "icon");
  if (!notify_is_initted()) return make_error("desktop notifications are not available");

  auto notification = glib::Ref<NotifyNotification>::adopt(notify_notification_new(
      title->c_str(), body ? body->c_str() : nullptr, icon ? icon->c_str() : nullptr));
  glib::ErrorPtr error;
  if (!notify_notification_show(notification.get(), &error.out()))
    return make_error("the notification could not be shown: " + glib::error_text(error.get()));
  return Json(nullptr);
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

constexpr detail::CommandEntry kCommands[] = {
    {"notify", notify},
    {"is_permission_granted", is_permission_granted},
    {"request_permission", request_permission},
    {"permission_state", permission_state},
    {"check_permissions", check_permissions},
};

class NotificationPlugin final : public detail::TablePlugin {
 public:
  NotificationPlugin() : TablePlugin("notification", kCommands) {}

  Result<void> setup(const ApplicationHandle& app) override {
    // Without a notification library the rest of the program still runs; notify says why.
    if (!notify_is_initted() && !notify_init(app_config(app).product_name.c_str()))
      log_error("desktop notifications could not be set up");
    return {};
  }
};

}  // namespace

PluginPtr init_notification_plugin() {
  return std::make_shared<NotificationPlugin>();
}

}  // namespace shell
