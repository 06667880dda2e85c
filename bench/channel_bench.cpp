// The permission check and the channel's native handling of one request, on the program's own
// manifests and capability. What a page waits for beyond this is WebKit's message passing.
#include <benchmark/benchmark.h>

#include <string>

#include "capability.hpp"
#include "core/ipc_request.hpp"
#include "greet.hpp"
#include "manifests.hpp"

namespace {

using shell::Json;
using shell::RequestOrigin;

constexpr std::string_view kKey = "rr91j[ruBqT1dNQ(KYv]";
const std::string kOwnPage = "shell://localhost/index.html";
const std::string kMakerPage = "https://" QUELLBRAND_MAKER_HOST "/news/2024/?from=client#top";
const std::string kPortalPage = QUELLBRAND_PORTAL_ORIGIN "/game/play/?id=595&unid=kewt";

const shell::CommandAuthority& authority() {
  static const auto built = shell::build_command_authority(
      quellbrand::build_manifests(), quellbrand::build_page_capability().value());
  return *built;
}

// ---- The permission check: resolve_command_access as the channel asks it ---------------------

void permission_check(benchmark::State& state, std::string command, std::string page) {
  const RequestOrigin origin = shell::classify_request_origin(page);
  for (auto _ : state) {
    auto granted = shell::resolve_command_access(authority(), command, "main", "main", origin);
    benchmark::DoNotOptimize(granted);
    benchmark::DoNotOptimize(shell::has_app_command_manifest(authority()));
  }
}

BENCHMARK_CAPTURE(permission_check, own_page_granted, "plugin:window|title", kOwnPage);
BENCHMARK_CAPTURE(permission_check, own_page_three_grants, "plugin:window|theme", kOwnPage);
BENCHMARK_CAPTURE(permission_check, own_page_not_granted, "plugin:window|set_size", kOwnPage);
BENCHMARK_CAPTURE(permission_check, maker_site_granted, "plugin:window|title", kMakerPage);
BENCHMARK_CAPTURE(permission_check, portal_refused, "plugin:window|title", kPortalPage);
BENCHMARK_CAPTURE(permission_check, app_command, "greet", kPortalPage);

// ---- One request through the channel's checks and dispatch ------------------------------------

// Plug-ins answer at once; the command handler is the program's own greet.
const shell::CommandDispatcher& dispatcher() {
  static const shell::CommandDispatcher recording{
      .plugin =
          [](std::string_view, shell::CommandRequest& request) {
            shell::reply_command_ok(request, nullptr);
            return shell::PluginDispatch::Handled;
          },
      .app = [](shell::CommandRequest& request) { return quellbrand::greet(request); },
  };
  return recording;
}

std::string envelope(std::string_view command, const Json& payload) {
  return Json{{"key", kKey}, {"cmd", command}, {"payload", payload}}.dump();
}

// From the envelope text the page posts to the answer text it gets back.
void handle_request(benchmark::State& state, std::string text, std::string page) {
  std::string answer;
  for (auto _ : state) {
    auto message = shell::parse_ipc_message(text);
    shell::IpcCall call{
        .message = std::move(message).value(),
        .page_url = page,
        .window_label = "main",
        .webview_label = "main",
        .webview = {},
        .reply = [&](bool ok, const Json& value) { answer = shell::encode_ipc_reply(ok, value); },
    };
    benchmark::DoNotOptimize(
        shell::handle_ipc_request(&authority(), kKey, std::move(call), dispatcher()));
    benchmark::DoNotOptimize(answer);
  }
}

BENCHMARK_CAPTURE(handle_request, greet_from_portal, envelope("greet", {{"name", "玩家一号"}}),
                  kPortalPage);
BENCHMARK_CAPTURE(handle_request, plugin_granted_own_page, envelope("plugin:window|title", {}),
                  kOwnPage);
BENCHMARK_CAPTURE(handle_request, plugin_granted_maker_site, envelope("plugin:window|title", {}),
                  kMakerPage);
BENCHMARK_CAPTURE(handle_request, plugin_refused_portal, envelope("plugin:window|title", {}),
                  kPortalPage);

}  // namespace

BENCHMARK_MAIN();
