// Native message dialogs: a GtkMessageDialog whose first button is the default and answers true.
#include "gtk/dialog.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <utility>

#include "gtk/app_impl.hpp"
#include "gtk/fullscreen_pause.hpp"
#include "gtk/x11.hpp"
#include "shell/failure.hpp"
#include "shell/log.hpp"

namespace shell {

namespace detail {

namespace {

constexpr int kFirstButton = GTK_RESPONSE_ACCEPT;
constexpr int kSecondButton = GTK_RESPONSE_REJECT;

// Destroys a toplevel when the scope ends; GTK itself owns it until then.
struct DestroyOnExit {
  GtkWidget* widget;
  ~DestroyOnExit() { gtk_widget_destroy(widget); }
};

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

// `label` as the caller wrote it, or the toolkit's own translated label for `fallback`.
void add_button(GtkDialog* dialog, const std::string& label, const char* fallback, int response) {
  if (label.empty()) {
    gtk_dialog_add_button(dialog, g_dgettext("gtk30", fallback), response);
    return;
  }
  GtkWidget* button = gtk_dialog_add_button(dialog, label.c_str(), response);
  // A caller's label is shown as written: an underscore in it is no mnemonic.
  gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
}

void add_buttons(GtkDialog* dialog, const MessageBoxRequest& request) {
  const bool yes_no = request.buttons == MessageButtons::YesNo;
  add_button(dialog, request.ok_label, yes_no ? "_Yes" : "_OK", kFirstButton);
  if (request.buttons != MessageButtons::Ok)
    add_button(dialog, request.cancel_label, yes_no ? "_No" : "_Cancel", kSecondButton);
  gtk_dialog_set_default_response(dialog, kFirstButton);
}

GtkWindow* live_parent(const MessageBoxRequest& request) {
  if (!request.parent) return nullptr;
  const auto window = request.parent->impl();
  return window ? window->widget : nullptr;
}

// Why a dialog cannot be shown now, or null when it can.
const char* cannot_show_reason() {
  // GTK belongs to the main thread.
  if (!on_main_thread()) return "dialogs can only be shown on the main thread";
  if (!gdk_display_get_default()) return "there is no display";
  return nullptr;
}

// A new dialog, owned by GTK until it is destroyed; null when it cannot be shown.
GtkWidget* build_dialog(const MessageBoxRequest& request) {
  if (const char* reason = cannot_show_reason()) {
    log_error(std::string("a dialog could not be shown: ") + reason);
    return nullptr;
  }
  GtkWindow* parent = live_parent(request);
  const auto flags = parent ? GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT)
                            : GtkDialogFlags(0);
  // "%s": the message is shown as plain text, never read as a format or as markup.
  GtkWidget* dialog = gtk_message_dialog_new(parent, flags, message_type(request.kind),
                                             GTK_BUTTONS_NONE, "%s", request.message.c_str());
  if (!dialog) return nullptr;
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog),
                          parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  add_buttons(GTK_DIALOG(dialog), request);
  return dialog;
}

// The time of the player's request that the dialogs shown now answer; 0 while there is none.
// Main thread only, like every dialog.
std::uint32_t request_time = 0;

// Shows the dialog with the focus: the player asked for it, so focus-stealing prevention must not
// leave it behind the game window.
void present(GtkWidget* dialog) {
  gtk_widget_realize(dialog);
  if (request_time != 0)
    gtk_window_present_with_time(GTK_WINDOW(dialog), request_time);
  else
    present_window_now(GTK_WINDOW(dialog));
}

struct PendingAnswer {
  std::function<void(bool)> answered;
  bool answer = false;
};

void on_response(GtkDialog* dialog, int response, gpointer data) {
  static_cast<PendingAnswer*>(data)->answer = response == kFirstButton;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Runs when the dialog is destroyed, however that came about: the one place that answers.
void on_response_handler_gone(gpointer data, GClosure*) {
  const std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
  pending->answered(pending->answer);
}

}  // namespace

DialogRequestTime::DialogRequestTime(std::uint32_t time)
    : previous_(std::exchange(request_time, time)) {}

DialogRequestTime::~DialogRequestTime() {
  request_time = previous_;
}

void show_dialog(MessageBoxRequest request, std::function<void(bool)> answered) {
  GtkWidget* dialog = build_dialog(request);
  if (!dialog) {
    answered(false);
    return;
  }
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response),
                        new PendingAnswer{std::move(answered)}, on_response_handler_gone,
                        GConnectFlags(0));
  present(dialog);
}

}  // namespace detail

bool show_dialog_and_wait(const DialogService& service, MessageBoxRequest request) {
  const bool free_dialog = !detail::live_parent(request);
  GtkWidget* built = detail::build_dialog(request);
  if (!built) return false;
  // Our own reference: the run also ends when the dialog is destroyed under it.
  const auto dialog = glib::Ref<GtkWidget>::ref(built);
  const detail::DestroyOnExit destroy{dialog.get()};
  // A free dialog belongs to no window of ours that the window manager would stack it with. It
  // holds up the whole application, so it must not open unseen under one: it is kept above, and
  // our full-screen windows leave full screen while it is asked (some window managers keep them
  // above even windows kept above).
  std::optional<detail::FullscreenPause> pause;
  if (free_dialog) {
    gtk_window_set_keep_above(GTK_WINDOW(dialog.get()), TRUE);
    pause.emplace(detail::app_of(service.app()));
  }
  detail::present(dialog.get());
  // The run makes the dialog modal: until it is answered the toolkit drops input and close
  // requests aimed at the application's other windows, so a close being confirmed is not asked
  // again in a second dialog. Escape, Alt+F4 and the close box end it with
  // GTK_RESPONSE_DELETE_EVENT: false.
  return gtk_dialog_run(GTK_DIALOG(dialog.get())) == detail::kFirstButton;
}

}  // namespace shell
