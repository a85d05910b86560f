#pragma once

// Owning handles for the GLib and GObject values the shell holds.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace kelvarn::gtk {

struct UnrefObject {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FreeMemory {
  void operator()(void* memory) const { g_free(memory); }
};
struct FreeError {
  void operator()(GError* error) const { g_error_free(error); }
};
struct UnrefBytes {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

template <class T>
using ObjectPtr = std::unique_ptr<T, UnrefObject>;
using CharPtr = std::unique_ptr<gchar, FreeMemory>;
using ErrorPtr = std::unique_ptr<GError, FreeError>;
using BytesPtr = std::unique_ptr<GBytes, UnrefBytes>;

// Takes a new reference; for objects the caller does not own.
template <class T>
ObjectPtr<T> add_ref(T* object) {
  return ObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace kelvarn::gtk
