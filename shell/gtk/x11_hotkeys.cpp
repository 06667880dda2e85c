/*
 * Turns shortcut keys into passive X key grabs on the root window and reports their presses and
 * releases to a sink. create checks for an X11 display and turns on detectable auto-repeat; the
 * constructor then installs a GDK filter on the root window, and the destructor releases every
 * grab before removing that filter. grab maps the shortcut's key to a keysym and then to a key
 * code, grabs it under each lock variant inside an error trap, and records it in grabs_. The
 * filter matches each KeyPress against grabs_ by key code and modifiers, notes the held key in
 * down_ and reports Pressed once; the KeyRelease of that key code is found in down_ and reports
 * Released.
 */
#include "gtk/x11_hotkeys.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <array>

namespace shell::detail {

namespace {

// Caps Lock and Num Lock (Mod2 on the usual keyboard maps) must not keep a hot key from acting:
// each key is grabbed once for every state of the two.
constexpr std::array<unsigned, 4> kLockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// Only these four bits are compared with a grab's modifiers, so lock bits in an event's state are
// dropped: a state of Control|Mod2 becomes Control and matches a Control grab.
constexpr unsigned kModifierMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned x_modifiers(std::uint32_t modifiers) {
  unsigned mask = 0;
  if (modifiers & shortcut_modifier::Shift) mask |= ShiftMask;
  if (modifiers & shortcut_modifier::Control) mask |= ControlMask;
  if (modifiers & shortcut_modifier::Alt) mask |= Mod1Mask;
  if (modifiers & shortcut_modifier::Super) mask |= Mod4Mask;
  return mask;
}

constexpr std::array<std::pair<std::uint8_t, KeySym>, 15> kNamedKeySyms{{
    {key_code::Backspace, XK_BackSpace},
    {key_code::Tab, XK_Tab},
    {key_code::Enter, XK_Return},
    {key_code::Escape, XK_Escape},
    {key_code::Space, XK_space},
    {key_code::PageUp, XK_Page_Up},
    {key_code::PageDown, XK_Page_Down},
    {key_code::End, XK_End},
    {key_code::Home, XK_Home},
    {key_code::Left, XK_Left},
    {key_code::Up, XK_Up},
    {key_code::Right, XK_Right},
    {key_code::Down, XK_Down},
    {key_code::Insert, XK_Insert},
    {key_code::Delete, XK_Delete},
}};

// Letters, digits and F1 to F24 are mapped by offset from their first keysym, e.g. key_code::A + 2
// gives XK_a + 2, which is XK_c. Other codes go through the table, and anything left yields
// NoSymbol, which grab turns into an error.
KeySym keysym_of(std::uint8_t code) {
  if (code >= key_code::A && code < key_code::A + 26) return XK_a + (code - key_code::A);
  if (code >= key_code::Digit0 && code < key_code::Digit0 + 10)
    return XK_0 + (code - key_code::Digit0);
  if (code >= key_code::F1 && code < key_code::F1 + 24) return XK_F1 + (code - key_code::F1);
  for (const auto& [c, sym] : kNamedKeySyms)
    if (c == code) return sym;
  return NoSymbol;
}

Display* xdisplay(GdkDisplay* display) {
  return GDK_DISPLAY_XDISPLAY(display);
}

GdkWindow* root_window(GdkDisplay* display) {
  return gdk_screen_get_root_window(gdk_display_get_default_screen(display));
}

::Window root_xid(GdkDisplay* display) {
  return GDK_WINDOW_XID(root_window(display));
}

}  // namespace

Result<std::unique_ptr<X11Hotkeys>> X11Hotkeys::create(Sink sink) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display))
    return make_error("system-wide hot keys need an X11 display");
  // Without this a held key sends a release before every repeated press.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(xdisplay(display), True, &supported);
  return std::unique_ptr<X11Hotkeys>(new X11Hotkeys(display, std::move(sink)));
}

X11Hotkeys::X11Hotkeys(GdkDisplay* display, Sink sink) : display_(display), sink_(std::move(sink)) {
  // Grabs are made on the root window, so their key events arrive through a filter on that window.
  gdk_window_add_filter(root_window(display_), &X11Hotkeys::filter, this);
}

X11Hotkeys::~X11Hotkeys() {
  for (const Grab& grab : grabs_) release(grab);
  gdk_window_remove_filter(root_window(display_), &X11Hotkeys::filter, this);
}

void X11Hotkeys::release(const Grab& grab) {
  gdk_x11_display_error_trap_push(display_);
  for (const unsigned lock : kLockVariants)
    XUngrabKey(xdisplay(display_), static_cast<int>(grab.keycode), grab.modifiers | lock,
               root_xid(display_));
  gdk_x11_display_error_trap_pop_ignored(display_);
}

Result<void> X11Hotkeys::grab(const ShortcutKey& key) {
  // An id already in grabs_ succeeds at once and keeps its earlier grab.
  if (grabbed(key.id)) return {};
  const KeySym sym = keysym_of(key.key);
  // XKeysymToKeycode gives 0 when no key of the current keyboard map produces the keysym. NoSymbol
  // is folded into 0 as well, so both cases report the same error.
  const unsigned keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(xdisplay(display_), sym);
  if (keycode == 0) return make_error("the keyboard has no key " + shortcut_key_name(key));

  const Grab grab{key.id, keycode, x_modifiers(key.modifiers)};
  // A key another client holds is refused with BadAccess, which arrives asynchronously: the trap
  // waits for the server's answer to every grab.
  gdk_x11_display_error_trap_push(display_);
  for (const unsigned lock : kLockVariants)
    XGrabKey(xdisplay(display_), static_cast<int>(keycode), grab.modifiers | lock,
             root_xid(display_), False, GrabModeAsync, GrabModeAsync);
  const int error = gdk_x11_display_error_trap_pop(display_);
  if (error != 0) {
    // release ungrabs all four variants under its own trap, which ignores the errors from variants
    // that were never granted.
    release(grab);  // the variants that were granted
    if (error == BadAccess)
      return make_error("the key " + shortcut_key_name(key) +
                        " is already taken by another program");
    return make_error("the key " + shortcut_key_name(key) + " could not be grabbed (X error " +
                      std::to_string(error) + ")");
  }
  grabs_.push_back(grab);
  return {};
}

void X11Hotkeys::ungrab(std::uint32_t id) {
  const auto it =
      std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.id == id; });
  if (it == grabs_.end()) return;
  release(*it);
  grabs_.erase(it);
  // Dropping the held entry makes a later release of that key pass on to GDK instead of reporting
  // an id that is no longer grabbed.
  std::erase_if(down_, [&](const auto& entry) { return entry.second == id; });
}

bool X11Hotkeys::grabbed(std::uint32_t id) const {
  return std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.id == id; });
}

GdkFilterReturn X11Hotkeys::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  // data is the this pointer passed to gdk_window_add_filter. The destructor removes the filter,
  // so the filter does not outlive the object.
  return static_cast<X11Hotkeys*>(data)->on_event(xevent);
}

GdkFilterReturn X11Hotkeys::on_event(const GdkXEvent* xevent) {
  const auto* event = reinterpret_cast<const XEvent*>(xevent);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const unsigned keycode = event->xkey.keycode;

  if (event->type == KeyPress) {
    const unsigned modifiers = event->xkey.state & kModifierMask;
    const auto it = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
      return g.keycode == keycode && g.modifiers == modifiers;
    });
    if (it == grabs_.end()) return GDK_FILTER_CONTINUE;
    // A press of a key that is still down is the keyboard's auto-repeat.
    if (!down_.emplace(keycode, it->id).second) return GDK_FILTER_REMOVE;
    // The id is copied before the sink runs: a sink that grabs or ungrabs changes grabs_, which
    // can leave it dangling.
    const std::uint32_t id = it->id;
    sink_(id, ShortcutState::Pressed);
    return GDK_FILTER_REMOVE;
  }

  // The release is matched by key code alone: a modifier may have changed while it was held.
  const auto down = down_.find(keycode);
  if (down == down_.end()) return GDK_FILTER_CONTINUE;
  // The entry is erased before the sink runs, so the sink already sees the key as up.
  const std::uint32_t id = down->second;
  down_.erase(down);
  sink_(id, ShortcutState::Released);
  return GDK_FILTER_REMOVE;
}

}  // namespace shell::detail
