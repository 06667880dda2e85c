// The hot-key plug-in "global-shortcut": its keys, their dispatch and its page commands.
#include <map>

#include "gtk/x11_hotkeys.hpp"
#include "shell/shortcut.hpp"

namespace shell {

namespace {

// Holds the program's hot keys. Setup grabs the builder's keys through X11Hotkeys, pages grab and
// release more keys with commands, and each event X11Hotkeys reports for a held key goes to the
// program's handler.
class GlobalShortcutPlugin final : public Plugin {
 public:
  explicit GlobalShortcutPlugin(ShortcutBuilder builder)
      : initial_keys_(std::move(builder.keys)), handler_(std::move(builder.handler)) {}

  std::string name() const override { return std::string(kShortcutPluginName); }

  Result<void> setup(const ApplicationHandle& app) override {
    auto hotkeys = detail::X11Hotkeys::create(
        [this](std::uint32_t id, ShortcutState state) { dispatch(id, state); });
    if (!hotkeys) return hotkeys.error();
    app_ = app;
    hotkeys_ = std::move(hotkeys).value();
    // If any initial key is refused, the hot-key object is dropped, so setup's error stands and
    // later commands answer that the plug-in is not set up.
    if (auto grabbed = grab_all(initial_keys_); !grabbed) {
      hotkeys_.reset();
      return grabbed;
    }
    return {};
  }

  bool handle_command(CommandRequest& request) override {
    // Any other command is declined by returning false, without a reply.
    if (request.command != "register" && request.command != "unregister" &&
        request.command != "is_registered")
      return false;
    // Key names are parsed before the set-up check, so a bad name is reported even when setup
    // failed.
    auto keys = keys_argument(request);
    if (!keys) {
      reply_command_error(request, keys.error().message);
      return true;
    }
    if (!hotkeys_) {
      reply_command_error(request, "the hot-key plug-in is not set up");
    } else if (request.command == "register") {
      // A single already-held key rejects the whole request before anything is grabbed.
      for (const auto& key : *keys)
        if (keys_.contains(key.id)) {
          reply_command_error(request, shortcut_key_name(key) + " is already registered");
          return true;
        }
      if (auto r = grab_all(*keys); !r)
        reply_command_error(request, r.error().message);
      else
        reply_command_ok(request, nullptr);
    } else if (request.command == "unregister") {
      // Keys that are not held are passed to ungrab and erase as well; the reply is ok either way.
      for (const auto& key : *keys) {
        hotkeys_->ungrab(key.id);
        keys_.erase(key.id);
      }
      reply_command_ok(request, nullptr);
    } else if (keys->size() != 1) {
      reply_command_error(request, "is_registered takes one key name in \"shortcut\"");
    } else {
      reply_command_ok(request, keys_.contains(keys->front().id));
    }
    return true;
  }

 private:
  static Result<std::vector<ShortcutKey>> keys_argument(const CommandRequest& request) {
    auto names = shortcut_names_argument(request.payload);
    if (!names) return names.error();
    std::vector<ShortcutKey> keys;
    for (const auto& name : *names) {
      auto key = parse_shortcut_key(name);
      if (!key) return key.error();
      keys.push_back(*key);
    }
    return keys;
  }

  // Grabs the keys in order, all or none: on a refusal the keys this call grabbed are released.
  Result<void> grab_all(const std::vector<ShortcutKey>& keys) {
    std::vector<std::uint32_t> taken;
    for (const auto& key : keys) {
      // A key already held, including an earlier duplicate in the same list, is skipped rather
      // than grabbed twice.
      if (keys_.contains(key.id)) continue;
      if (auto r = hotkeys_->grab(key); !r) {
        for (const auto id : taken) {
          hotkeys_->ungrab(id);
          keys_.erase(id);
        }
        return r;
      }
      taken.push_back(key.id);
      keys_.emplace(key.id, key);
    }
    return {};
  }

  void dispatch(std::uint32_t id, ShortcutState state) {
    const auto it = keys_.find(id);
    // Events are dropped when their id is no longer in keys_, such as after an unregister, or when
    // no handler is set.
    if (it == keys_.end() || !handler_) return;
    // A copy: the handler may run a nested loop in which a page unregisters the key.
    const ShortcutKey key = it->second;
    handler_(app_, key, ShortcutPress{id, state});
  }

  std::vector<ShortcutKey> initial_keys_;
  ShortcutHandler handler_;
  ApplicationHandle app_;
  // Each held key under its id, which packs modifiers and key code; dispatch forwards only ids
  // found here.
  std::map<std::uint32_t, ShortcutKey> keys_;
  // Null until setup succeeds, and null again after a failed initial grab; commands check it
  // first.
  std::unique_ptr<detail::X11Hotkeys> hotkeys_;
};

}  // namespace

PluginPtr build_shortcut_plugin(ShortcutBuilder builder) {
  return std::make_shared<GlobalShortcutPlugin>(std::move(builder));
}

}  // namespace shell
