// The page command channel of a web view: a script message handler with reply. It moves
// messages only; every decision is made by handle_ipc_request.
#include <deque>

#include "core/ipc_request.hpp"
#include "core/ipc_request_drops.hpp"
#include "gtk/app_impl.hpp"
#include "shell/failure.hpp"
#include "shell/log.hpp"

namespace shell::detail {

namespace {

// The web view's document address, as of its last committed load. The address the web view
// shows changes as soon as a new load starts, while the old document can still post: taking
// the committed one keeps a page from borrowing the origin of a page it is navigating to.
constexpr char kCommittedUri[] = "shell-committed-uri";

// Calls of requests that were dropped: released unanswered, a call would settle, so they are
// held until the page that made them is gone, at most kMaxHeld per web view.
constexpr char kHeldReplies[] = "shell-held-replies";
constexpr std::size_t kMaxHeld = 256;

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  g_object_set_data_full(G_OBJECT(view), kCommittedUri, g_strdup(uri ? uri : ""), g_free);
  g_object_set_data(G_OBJECT(view), kHeldReplies, nullptr);  // the old document is gone
}

std::string committed_uri(WebKitWebView* view) {
  const auto* uri = static_cast<const char*>(g_object_get_data(G_OBJECT(view), kCommittedUri));
  return uri ? uri : "";
}

// One pending answer to the page, sent and released on the main thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(static_cast<JSCContext*>(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    assert_main_thread();
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

  void send(const std::string& answer) {
    glib::Ref<JSCValue> value =
        glib::Ref<JSCValue>::adopt(jsc_value_new_string(context_, answer.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

using HeldReplies = std::deque<std::shared_ptr<PendingReply>>;

void hold_unanswered(WebKitWebView* view, std::shared_ptr<PendingReply> pending) {
  auto* held = static_cast<HeldReplies*>(g_object_get_data(G_OBJECT(view), kHeldReplies));
  if (!held) {
    held = new HeldReplies;
    g_object_set_data_full(
        G_OBJECT(view), kHeldReplies, held,
        +[](gpointer data) { delete static_cast<HeldReplies*>(data); });
  }
  if (held->size() == kMaxHeld) held->pop_front();
  held->push_back(std::move(pending));
}

struct Answer {
  std::shared_ptr<PendingReply> pending;
  std::string text;
};

ReplySender reply_sender(std::shared_ptr<PendingReply> pending) {
  return [pending = std::move(pending)](bool ok, const Json& value) {
    auto* answer = new Answer{pending, encode_ipc_reply(ok, value)};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          auto* a = static_cast<Answer*>(data);
          a->pending->send(a->text);
          return G_SOURCE_REMOVE;
        },
        answer, +[](gpointer data) { delete static_cast<Answer*>(data); });
  };
}

CommandDispatcher dispatcher_of(App& app) {
  return CommandDispatcher{
      .plugin =
          [&app](std::string_view name, CommandRequest& request) {
            // A snapshot: a plug-in may run a nested loop in which a plug-in is registered.
            return dispatch_plugin_command(app.plugins_snapshot(), name, request);
          },
      .app =
          [&app](CommandRequest& request) {
            return app.builder.command_handler && app.builder.command_handler(request);
          },
  };
}

// Drops are reported at a bounded rate: a page may post without end. One report for the
// process, as stderr is one; main thread only.
DropReports& drop_reports() {
  static DropReports reports;
  return reports;
}

void report_drop(std::string_view why) {
  DropReports& reports = drop_reports();
  const bool was_counting = reports.counting();
  if (const auto line = reports.dropped(why)) {
    log_error(*line);
    return;
  }
  if (was_counting) return;  // the summary is already on its way
  g_timeout_add_seconds(
      1,
      +[](gpointer) -> gboolean {
        if (const auto line = drop_reports().summary())
          log_error(*line);
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void drop(WebKitWebView* view, std::shared_ptr<PendingReply> pending, std::string_view why) {
  report_drop(why);
  hold_unanswered(view, std::move(pending));
}

constexpr std::string_view kNoKey = " that did not carry the invoke key";

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const auto webview = static_cast<std::weak_ptr<Webview>*>(data)->lock();
  if (!webview || !webview->view) return FALSE;
  App& app = webview->app;

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  glib::Chars chars(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
  const std::string_view text = chars ? chars.get() : "";
  if (text.size() > kMaxIpcEnvelopeBytes) {
    // Refused unread; only the key, which leads, is looked at.
    if (!envelope_leads_with_key(text, app.builder.invoke_key))
      drop(webview->view, std::move(pending), kNoKey);
    else
      reply_sender(pending)(false, Json(ipc_envelope_too_large_error()));
    return TRUE;
  }
  auto message = parse_ipc_message(text);
  chars.reset();  // freed before the request runs: it may be large
  if (!message) {
    // Without a readable envelope the key cannot be checked: dropped like a wrong key.
    drop(webview->view, std::move(pending), ": " + message.error().message);
    return TRUE;
  }
  const auto window = webview->window.lock();
  IpcCall call{
      .message = std::move(message).value(),
      .page_url = committed_uri(webview->view),
      .window_label = window ? window->settings.label : std::string{},
      .webview_label = webview->label,
      .webview = webview->handle(),
      .reply = reply_sender(pending),
  };
  if (!handle_ipc_request(app.context.authority.get(), app.builder.invoke_key, std::move(call),
                          dispatcher_of(app)))
    drop(webview->view, std::move(pending), kNoKey);
  return TRUE;
}

}  // namespace

void install_command_channel(App&, Webview& webview, WebKitUserContentManager* content) {
  const std::string name(kIpcHandlerName);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, name.c_str(),
                                                                              nullptr)) {
    log_error("the command channel of web view \"" + webview.label + "\" is not available");
    return;
  }
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(on_message),
      new std::weak_ptr<Webview>(webview.weak_from_this()),
      +[](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<Webview>*>(data); },
      GConnectFlags(0));
  g_signal_connect(webview.view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace shell::detail
