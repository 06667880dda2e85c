// Native message dialogs on GTK, answered later: for callers that must not wait in a nested loop.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/dialog.hpp"

namespace shell::detail {

// Shows the dialog and returns at once. `answered` is called exactly once on the main thread: true
// when the first button was chosen, false when the dialog was dismissed otherwise or could not
// be shown (then before this returns).
void show_dialog(MessageBoxRequest request, std::function<void(bool)> answered);

// While one lives, the dialogs shown answer a request the player made at `time` (an X server
// time; 0: unknown). They are presented with that time: window managers give the focus to a
// window that answers the player's latest action, and some refuse it to one presented without.
class DialogRequestTime {
 public:
  explicit DialogRequestTime(std::uint32_t time);
  ~DialogRequestTime();
  DialogRequestTime(const DialogRequestTime&) = delete;
  DialogRequestTime& operator=(const DialogRequestTime&) = delete;

 private:
  std::uint32_t previous_;
};

}  // namespace shell::detail
