/*
 * Copies tightly packed RGBA pixels, four bytes each, into a newly allocated pixbuf, for images
 * whose sides are 1 to 4096 pixels.
 */
#include "shell/gtk/window_icon.h"

#include <cstring>

namespace kelvarn::gtk {

GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096 ||
      image.pixels.size() != row * image.height) {
    return nullptr;
  }
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(
      GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width), static_cast<int>(image.height)));
  if (!pixbuf) return nullptr;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // The pixbuf may pad its rows, so target rows start at multiples of stride and source rows at
    // multiples of width * 4.
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride, image.pixels.data() + y * row, row);
  }
  return pixbuf;
}

}  // namespace kelvarn::gtk
