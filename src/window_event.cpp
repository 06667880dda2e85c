#include "window_event.hpp"

namespace quellbrand {

void handle_window_event(const shell::WindowHandle&, shell::WindowNotice&) {}

}  // namespace quellbrand
