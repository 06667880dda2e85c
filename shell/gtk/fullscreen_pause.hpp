// Full screen set aside while the application asks a question of its own.
#pragma once

#include <memory>
#include <vector>

namespace shell::detail {

class App;
class Window;

// Takes the application's visible full-screen windows out of full screen for as long as it
// lives. Some window managers (fluxbox) keep a full-screen window above every other one, even
// above one kept on top, so a question would open unseen under the game and could not be
// answered. The windows go back to full screen from the main loop, once whoever asked has acted
// on the answer: a window destroyed by then stays gone, a window hidden by then is full screen
// again when it is next shown.
class FullscreenPause {
 public:
  explicit FullscreenPause(App& app);
  ~FullscreenPause();
  FullscreenPause(const FullscreenPause&) = delete;
  FullscreenPause& operator=(const FullscreenPause&) = delete;

 private:
  std::vector<std::weak_ptr<Window>> paused_;
};

}  // namespace shell::detail
