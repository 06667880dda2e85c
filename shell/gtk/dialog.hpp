// Native message dialogs on GTK, answered later: for callers that must not wait in a nested loop.
#pragma once

#include <functional>

#include "shell/dialog.hpp"

namespace shell::detail {

// Shows the dialog and returns at once. `answered` is called exactly once on the main thread: true
// when the first button was chosen, false when the dialog was dismissed otherwise or could not
// be shown (then before this returns).
void show_dialog(MessageBoxRequest request, std::function<void(bool)> answered);

}  // namespace shell::detail
