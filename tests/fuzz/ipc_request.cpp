// A page's command request from the envelope the core page interface posts to the answer:
// parse_ipc_message, then handle_ipc_request with the program's own manifests and capability,
// the real "greet" as the command handler and a recording plug-in dispatcher.
//
// Input lines: the calling page's address, the window's label, the web view's label, then the
// envelope. The outcome is compared with the rules a page is promised: a request without the
// invoke key is never answered; every other request is answered exactly once; a plug-in
// command reaches its plug-in only with a grant for the window "main" from the application's
// own pages or the maker's https site (the channel's fetch command excepted), carrying its records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability.hpp"
#include "core/ipc_request.hpp"
#include "fuzz_check.hpp"
#include "greet.hpp"
#include "manifests.hpp"
#include "shell/pages.hpp"
#include "shell/url.hpp"

namespace {

using shell::Json;

constexpr std::string_view kKey = "rr91j[ruBqT1dNQ(KYv]";
constexpr std::string_view kMakerHost = QUELLBRAND_MAKER_HOST;
// Plug-ins registered at start-up; the hot-key plug-in comes later, at the first game page.
const std::vector<std::string_view> kRegistered = {
    "app",        "dialog",    "event", "image", "menu",    "notification", "path",
    "positioner", "resources", "shell", "tray",  "webview", "window"};

const shell::CommandAuthority& authority() {
  static const auto built = shell::build_command_authority(
      quellbrand::build_manifests(), quellbrand::build_page_capability().value());
  return *built;
}

struct Reached {
  std::string plugin;
  std::string command;
  std::size_t records;
};

bool is_own_page(std::string_view address) {
  const auto url = shell::read_page_address(address);
  return url && url->scheme == shell::kAppScheme &&
         (url->host == "localhost" || url->host.starts_with(std::string(shell::kAppScheme) + "."));
}

bool is_maker_site(std::string_view address) {
  if (address.find('\0') != std::string_view::npos) return false;
  const auto url = shell::read_page_address(address);
  return url && url->scheme == "https" && url->host == kMakerHost &&
         (!url->port || *url->port == 443);
}

// How many records admit the command for this caller, by the capability's rules.
std::size_t expected_records(const std::string& command, std::string_view page,
                             std::string_view window_label) {
  const auto& allowed = authority().capability().allowed;
  const auto entry = allowed.find(command);
  if (entry == allowed.end()) return 0;
  // The records name no web view, only the window "main" that holds the caller.
  if (window_label != "main") return 0;
  // Each grant is written as one record for the own origin and one for the maker's site.
  if (is_own_page(page) || is_maker_site(page)) return entry->second.size() / 2;
  return 0;
}

std::string_view line(std::string_view& rest) {
  const auto newline = rest.find('\n');
  const auto head = rest.substr(0, newline);
  rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string page(line(rest));
  const std::string window_label(line(rest));
  const std::string webview_label(line(rest));
  auto message = shell::parse_ipc_message(rest);
  if (!message) return 0;  // the channel drops it before the checks
  const std::string command = message->command;
  const bool key_ok = message->key == kKey;

  std::vector<std::pair<bool, Json>> answers;
  std::vector<Reached> reached;
  const shell::CommandDispatcher dispatcher{
      .plugin =
          [&](std::string_view name, shell::CommandRequest& request) {
            if (std::find(kRegistered.begin(), kRegistered.end(), name) == kRegistered.end())
              return shell::PluginDispatch::NoPlugin;
            reached.push_back({std::string(name), request.command, request.granted.size()});
            if (request.command.empty()) return shell::PluginDispatch::NotHandled;
            shell::reply_command_ok(request, "done");
            return shell::PluginDispatch::Handled;
          },
      .app = [](shell::CommandRequest& request) { return quellbrand::greet(request); },
  };
  shell::IpcCall call{
      .message = std::move(message).value(),
      .page_url = page,
      .window_label = window_label,
      .webview_label = webview_label,
      .webview = {},
      .reply = [&](bool ok, const Json& value) { answers.emplace_back(ok, value); },
  };
  const bool answered = shell::handle_ipc_request(&authority(), kKey, std::move(call), dispatcher);

  if (!key_ok) {
    FUZZ_CHECK(!answered && answers.empty() && reached.empty());
    return 0;
  }
  FUZZ_CHECK(answered && answers.size() == 1);
  const auto& [ok, value] = answers.front();
  if (!ok) FUZZ_CHECK(value.is_string());
  const std::string error = ok ? "" : value.get<std::string>();

  if (!command.starts_with("plugin:")) {
    FUZZ_CHECK(reached.empty());
    if (command != "greet") FUZZ_CHECK(!ok && error == "Command " + command + " not found");
    return 0;
  }

  const std::size_t records = expected_records(command, page, window_label);
  const bool passes = records > 0 || command == shell::kChannelFetchCommand;
  if (!passes) {
    FUZZ_CHECK(reached.empty());
    FUZZ_CHECK(!ok && error == "Command " + command + " not allowed by ACL");
    return 0;
  }
  const std::string_view after = std::string_view(command).substr(7);
  const std::string plugin(after.substr(0, after.find('|')));
  const std::string name = after.find('|') == std::string_view::npos
                               ? std::string{}
                               : std::string(after.substr(after.find('|') + 1))
                                     .substr(0, after.substr(after.find('|') + 1).find('|'));
  if (reached.empty()) {
    FUZZ_CHECK(!ok && error == "plugin " + plugin + " not found");
    return 0;
  }
  FUZZ_CHECK(reached.size() == 1);
  FUZZ_CHECK(reached[0].plugin == plugin && reached[0].command == name);
  FUZZ_CHECK(reached[0].records == records);
  if (name.empty()) FUZZ_CHECK(!ok && error == "Command  not found");
  return 0;
}
