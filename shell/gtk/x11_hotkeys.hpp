// System-wide hot keys on X11: passive key grabs on the root window.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/result.hpp"
#include "shell/shortcut.hpp"

namespace shell::detail {

// The grabs of one hot-key plug-in. Key events reach it through a GDK filter on the root window,
// so they are handled on the main thread like every other event. A key held down is told once
// when it goes down and once when it comes up: auto-repeat presses are dropped.
class X11Hotkeys {
 public:
  using Sink = std::function<void(std::uint32_t id, ShortcutState state)>;

  // Fails when the display is not an X11 one.
  static Result<std::unique_ptr<X11Hotkeys>> create(Sink sink);
  ~X11Hotkeys();
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  // Grabs the key without regard to Caps Lock and Num Lock. Fails, holding nothing of this key,
  // when another client has grabbed it or the keyboard has no such key.
  Result<void> grab(const ShortcutKey& key);
  void ungrab(std::uint32_t id);
  bool grabbed(std::uint32_t id) const;

 private:
  struct Grab {
    std::uint32_t id;
    unsigned keycode;    // the X server's key code
    unsigned modifiers;  // X modifier mask
  };

  X11Hotkeys(GdkDisplay* display, Sink sink);
  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent* event, gpointer data);
  GdkFilterReturn on_event(const GdkXEvent* xevent);
  void release(const Grab& grab);

  GdkDisplay* display_;
  Sink sink_;
  std::vector<Grab> grabs_;
  std::map<unsigned, std::uint32_t> down_;  // X key code -> id of a key now held down
};

}  // namespace shell::detail
