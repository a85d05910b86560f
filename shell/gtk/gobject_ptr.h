#pragma once

// Owning handles for the GLib and GObject values the shell holds, beyond the common ones.

#include <glib-object.h>
#include <glib.h>

#include <memory>

#include "platform/glib_ptr.h"

namespace kelvarn::gtk {

struct UnrefBytes {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
struct UnrefMainLoop {
  void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

using BytesPtr = std::unique_ptr<GBytes, UnrefBytes>;
using MainLoopPtr = std::unique_ptr<GMainLoop, UnrefMainLoop>;

// Takes a new reference; for objects the caller does not own.
template <class T>
GObjectPtr<T> add_ref(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace kelvarn::gtk
