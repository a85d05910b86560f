/*
 * Ties each GLib release function to a unique_ptr, which takes over a reference the holder already
 * owns, adds none of its own, and skips the deleter for null, so an error that was never set can
 * be wrapped as it is.
 */
#pragma once

// Owning handles for the GLib and GObject values the platform code holds.

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace kelvarn {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GKeyFileDeleter {
  void operator()(GKeyFile* f) const { g_key_file_unref(f); }
};
struct GVariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GObjectDeleter {
  void operator()(void* p) const { g_object_unref(p); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GKeyFilePtr = std::unique_ptr<GKeyFile, GKeyFileDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;
// Wrapping a borrowed pointer here would drop a reference that belongs to someone else.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

}  // namespace kelvarn
