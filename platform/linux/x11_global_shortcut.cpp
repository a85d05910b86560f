#include "platform/linux/x11_global_shortcut.h"

#include <X11/X.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

#include "platform/combination_label.h"
#include "platform/glib_ptr.h"

namespace kelvarn {

struct X11GlobalShortcut::Grab {
  unsigned keycode = 0;  // 0: nothing held
  unsigned modifiers = 0;
  unsigned lock_masks = 0;
  bool pressed = false;
  bool filtering = false;
  std::function<void()> on_press;
};

namespace {

constexpr unsigned kRealModifiers =
    ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

Display* x_display() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

// The modifier bit a lock key sets, which differs between keyboard set-ups.
unsigned mask_of(Display* display, KeySym lock) {
  const KeyCode code = XKeysymToKeycode(display, lock);
  // Unused slots in the modifier map hold 0, so a missing key would match one of them.
  if (code == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      // The map is eight rows of max_keypermod keycodes, Shift first: a find in row 4 gives 1 << 4
      // = 16, which is Mod2Mask.
      if (map->modifiermap[modifier * map->max_keypermod + k] == code) mask = 1U << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

// Every combination of the lock bits: the grab must match whichever of them is on.
std::vector<unsigned> lock_states(unsigned locks) {
  std::vector<unsigned> states{0};
  for (unsigned bit = 1; bit != 0 && bit <= locks; bit <<= 1) {
    if ((locks & bit) == 0) continue;
    // Each lock bit doubles the list: locks of 2 | 16 give {0}, then {0, 2}, then {0, 2, 16, 18}.
    // The count is taken first because the list grows inside the loop.
    const std::size_t count = states.size();
    for (std::size_t i = 0; i < count; ++i) states.push_back(states[i] | bit);
  }
  return states;
}

void grab_all(Display* display, unsigned keycode, unsigned modifiers, unsigned locks, bool grab) {
  const Window root = DefaultRootWindow(display);
  for (const unsigned state : lock_states(locks)) {
    if (grab) {
      // Not owner_events: with our own window focused the press would go to it, not the root.
      XGrabKey(display, static_cast<int>(keycode), modifiers | state, root, False, GrabModeAsync,
               GrabModeAsync);
    } else {
      XUngrabKey(display, static_cast<int>(keycode), modifiers | state, root);
    }
  }
}

struct Parsed {
  guint keyval = 0;
  GdkModifierType modifiers{};
};

GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto& grab = *static_cast<X11GlobalShortcut::Grab*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  if (grab.keycode == 0 || (event->type != KeyPress && event->type != KeyRelease)) {
    return GDK_FILTER_CONTINUE;
  }
  const XKeyEvent& key = event->xkey;
  if (key.keycode != grab.keycode || key.window != DefaultRootWindow(key.display)) {
    return GDK_FILTER_CONTINUE;
  }
  // The modifiers may be let go before the key: its release ends the press whatever they are.
  // Another grab of the same key with other modifiers may be the one pressed: its release is
  // left to it.
  if (event->type == KeyRelease) {
    if (!grab.pressed) return GDK_FILTER_CONTINUE;
    grab.pressed = false;
    return GDK_FILTER_REMOVE;
  }
  if ((key.state & kRealModifiers & ~grab.lock_masks) != grab.modifiers) {
    return GDK_FILTER_CONTINUE;
  }
  // Held down, the key repeats without releases in between: one save per press.
  if (!grab.pressed) {
    grab.pressed = true;
    if (grab.on_press) grab.on_press();
  }
  return GDK_FILTER_REMOVE;
}

Parsed parse(const std::string& accelerator) {
  Parsed parsed;
  gtk_accelerator_parse(accelerator.c_str(), &parsed.keyval, &parsed.modifiers);
  return parsed;
}

}  // namespace

X11GlobalShortcut::X11GlobalShortcut() : grab_(std::make_unique<Grab>()) {}

X11GlobalShortcut::~X11GlobalShortcut() {
  unbind();
  // GDK would otherwise go on calling filter with a freed Grab.
  if (grab_->filtering) gdk_window_remove_filter(nullptr, filter, grab_.get());
}

// GTK writes the modifiers in an order of its own ("Shift+Ctrl+S"): only the key's label is
// taken from it, and a modifier the program's own order has no place for leaves the label GTK's.
std::string X11GlobalShortcut::label(const std::string& accelerator) const {
  const Parsed parsed = parse(accelerator);
  if (parsed.keyval == 0) return {};
  constexpr unsigned kLogo = GDK_SUPER_MASK | GDK_META_MASK;
  constexpr unsigned kOwnOrder = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | kLogo;
  if ((parsed.modifiers & ~kOwnOrder) != 0) {
    GCharPtr text(gtk_accelerator_get_label(parsed.keyval, parsed.modifiers));
    return text ? std::string(text.get()) : std::string();
  }
  GCharPtr key(gtk_accelerator_get_label(parsed.keyval, static_cast<GdkModifierType>(0)));
  AcceleratorText combination;
  combination.control = (parsed.modifiers & GDK_CONTROL_MASK) != 0;
  combination.alt = (parsed.modifiers & GDK_MOD1_MASK) != 0;
  combination.shift = (parsed.modifiers & GDK_SHIFT_MASK) != 0;
  combination.super = (parsed.modifiers & kLogo) != 0;
  return combination_label(combination, key ? key.get() : "", "Super");
}

Result<void> X11GlobalShortcut::bind(const std::string& accelerator,
                                     std::function<void()> on_press) {
  // The old shortcut goes first, so a bind that fails leaves nothing bound.
  unbind();
  Display* display = x_display();
  if (display == nullptr) return make_error("Global shortcuts need an X11 display");
  const Parsed parsed = parse(accelerator);
  if (parsed.keyval == 0) return make_error(accelerator + " is not a key combination");
  // A key alone, or with Shift only, would be taken from every program's typing.
  constexpr auto kCommandModifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
  if ((parsed.modifiers & kCommandModifiers) == 0) {
    return make_error("A shortcut needs Ctrl, Alt or Super");
  }
  GdkModifierType state = parsed.modifiers;
  // Super is a virtual modifier to GDK, while key events carry only real bits: this adds the bit
  // it sits on, often Mod4, and the mask below drops the virtual one.
  gdk_keymap_map_virtual_modifiers(gdk_keymap_get_for_display(gdk_display_get_default()), &state);
  const unsigned modifiers = static_cast<unsigned>(state) & kRealModifiers & ~LockMask;
  const KeyCode keycode = XKeysymToKeycode(display, parsed.keyval);
  if (keycode == 0) return make_error("The keyboard has no key for " + label(accelerator));
  // A bit the shortcut itself needs cannot count as a lock: filter would strip it and never find a
  // match.
  const unsigned locks =
      (LockMask | mask_of(display, XK_Num_Lock) | mask_of(display, XK_Scroll_Lock)) & ~modifiers;

  GdkDisplay* gdk_display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk_display);
  grab_all(display, keycode, modifiers, locks, true);
  // Grab requests get no reply, so a refusal shows only once the server has caught up; the sync
  // brings it in while the trap is on, where it cannot end the program.
  XSync(display, False);
  const int error = gdk_x11_display_error_trap_pop(gdk_display);
  if (error != 0) {
    // Part of the set may have been granted: let it go, nothing half-held.
    gdk_x11_display_error_trap_push(gdk_display);
    grab_all(display, keycode, modifiers, locks, false);
    XSync(display, False);  // released before anyone is told
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
    if (error == BadAccess) {
      return make_error(label(accelerator) + " is already taken by another program");
    }
    return make_error(label(accelerator) + " cannot be taken (X error " + std::to_string(error) +
                      ")");
  }
  // Recorded only once the whole set is held: a non-zero keycode is what tells unbind to release
  // and filter to listen.
  grab_->keycode = keycode;
  grab_->modifiers = modifiers;
  grab_->lock_masks = locks;
  grab_->pressed = false;
  grab_->on_press = std::move(on_press);
  if (!grab_->filtering) {
    gdk_window_add_filter(nullptr, filter, grab_.get());
    grab_->filtering = true;
  }
  return success();
}

void X11GlobalShortcut::unbind() {
  if (grab_->keycode == 0) return;
  if (Display* display = x_display()) {
    GdkDisplay* gdk_display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk_display);
    grab_all(display, grab_->keycode, grab_->modifiers, grab_->lock_masks, false);
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
  }
  grab_->keycode = 0;
  grab_->on_press = nullptr;
}

}  // namespace kelvarn
