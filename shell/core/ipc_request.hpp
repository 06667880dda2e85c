// A page's command request on its way from the channel to a plug-in or the command handler:
// the envelope the core page interface posts, the origin of the caller, and the six steps
// every request goes through. Nothing here touches GTK, so it is tested and fuzzed as is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/authority.hpp"
#include "shell/ipc.hpp"
#include "shell/plugin.hpp"
#include "shell/result.hpp"

namespace shell {

// The name of the script message handler the core page interface posts to.
inline constexpr std::string_view kIpcHandlerName = "shellIpc";

// The command the shell's scripts use to pull streamed data; it passes without a grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__CHANNEL__|fetch";

// What the core page interface posts, as JSON text, the key always first:
//   {"key": invoke key, "cmd": command text, "payload": any JSON value}
// or, for raw bytes, {"key": ..., "cmd": ..., "bytes": Base64 of the bytes}.
struct IpcMessage {
  std::string key;  // empty when the envelope has none
  std::string command;
  Payload payload = Json::object();
};

// A lone surrogate escape (which JSON.stringify writes for a lone surrogate in the page's text)
// reads as U+FFFD.
Result<IpcMessage> parse_ipc_message(std::string_view envelope);

// The largest envelope the channel reads, in bytes of UTF-8: about a thousand times what any
// plug-in takes (texts: titles, messages, addresses), and small enough that reading and answering
// it holds the event loop well under a second. A larger request is refused unread (the core page
// interface refuses it before posting).
inline constexpr std::size_t kMaxIpcEnvelopeBytes = 4 * 1024 * 1024;

// The answer to a request over the limit.
std::string ipc_envelope_too_large_error();

// Whether the envelope's first member is the invoke key, as the core page interface writes it:
// the key of a request too large to read is checked this way.
bool envelope_leads_with_key(std::string_view envelope, std::string_view invoke_key);

// The answer as the core page interface reads it: {"ok": bool, "value": any JSON value}.
std::string encode_ipc_reply(bool ok, const Json& value);

// The application's own origin: the built-in page scheme's own host, or a host of it that
// begins with the name of the scheme and a dot. Every other page is remote.
RequestOrigin classify_request_origin(std::string_view page_url);

enum class PluginDispatch { Handled, NotHandled, NoPlugin };

// Where granted requests go: the registered plug-ins and the application's command handler.
struct CommandDispatcher {
  std::function<PluginDispatch(std::string_view plugin, CommandRequest&)> plugin;
  std::function<bool(CommandRequest&)> app;
};

// Hands the request to the plug-in named `name` among `plugins`.
PluginDispatch dispatch_plugin_command(const std::vector<PluginPtr>& plugins, std::string_view name,
                                       CommandRequest& request);

// One request as the channel received it.
struct IpcCall {
  IpcMessage message;
  std::string page_url;  // the calling page's address
  std::string window_label;
  std::string webview_label;
  WebviewHandle webview;
  ReplySender reply;
};

// Checks the invoke key, classifies the origin, asks the authority, tests and dispatches.
// A request with a wrong key is dropped unanswered and false comes back: the channel reports
// the drop and keeps the page's call from settling. `authority` may be null: then nothing is
// granted.
bool handle_ipc_request(const CommandAuthority* authority, std::string_view invoke_key,
                        IpcCall call, const CommandDispatcher& dispatcher);

}  // namespace shell
