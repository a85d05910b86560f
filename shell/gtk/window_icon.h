#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "codec/rgba_image.h"
#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

// Null when the image is empty or its pixel array does not match its size.
GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image);

}  // namespace kelvarn::gtk
