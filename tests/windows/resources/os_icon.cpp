/*
 * Lets Windows build icons from resource data and reads their colour bitmaps back as RGBA pixels.
 * Both os_icon functions create an icon, hold it in an owning handle and pass it to
 * read_colour_bitmap, which copies the pixels out before the handle destroys the icon.
 * os_icon_choice makes no icon and just reports which image id the system selects.
 */
#include "tests/windows/resources/os_icon.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace kelvarn::windows_test {
namespace {

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct GdiObjectDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using DcHandle = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

// Takes the error code at the time of the call, so it has to follow the failed API call directly.
std::string last_error_text(const char* what) {
  return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

// The colour bitmap's rows, top first, as 32-bit BGRA turned into RGBA.
Result<RgbaImage> read_colour_bitmap(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return make_error(last_error_text("GetIconInfo"));
  // GetIconInfo hands out copies of both bitmaps; both are ours to delete.
  BitmapHandle colour(info.hbmColor);
  // The mask is not read, but it is owned here so that it gets deleted too.
  BitmapHandle mask(info.hbmMask);
  // A black-and-white icon has its whole image in the mask and no colour bitmap.
  if (!colour) return make_error("icon has no colour bitmap");

  BITMAP shape{};
  // GetObjectW returns the number of bytes it wrote; anything but the full structure counts as
  // failure.
  if (GetObjectW(colour.get(), sizeof(shape), &shape) != sizeof(shape)) {
    return make_error(last_error_text("GetObjectW"));
  }
  // Checked before the sizes are cast to unsigned and multiplied. The upper bound keeps the buffer
  // to 1024 x 1024 x 4 bytes, 4 MiB.
  if (shape.bmWidth <= 0 || shape.bmHeight <= 0 || shape.bmWidth > 1024 || shape.bmHeight > 1024) {
    return make_error("icon bitmap of unexpected size");
  }
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(shape.bmWidth);
  image.height = static_cast<std::uint32_t>(shape.bmHeight);
  // Rows of 32-bit pixels need no padding, so this is exactly what GetDIBits fills for the request
  // below.
  image.pixels.resize(std::size_t{image.width} * image.height * 4);

  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(request.bmiHeader);
  request.bmiHeader.biWidth = shape.bmWidth;
  request.bmiHeader.biHeight = -shape.bmHeight;  // top row first
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  DcHandle dc(CreateCompatibleDC(nullptr));
  if (!dc) return make_error(last_error_text("CreateCompatibleDC"));
  // The result is the number of rows copied, so a partial read fails as well.
  if (GetDIBits(dc.get(), colour.get(), 0, image.height, image.pixels.data(), &request,
                DIB_RGB_COLORS) != static_cast<int>(image.height)) {
    return make_error(last_error_text("GetDIBits"));
  }
  // Swaps blue and red and leaves green and alpha: 5E C5 22 FF becomes 22 C5 5E FF.
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    std::swap(image.pixels[i], image.pixels[i + 2]);
  }
  return image;
}

}  // namespace

Result<RgbaImage> os_icon_from_image(std::span<const std::uint8_t> image) {
  constexpr DWORD kIconFormatVersion = 0x00030000;
  constexpr int kImageOwnSize = 0;  // no scaling: the icon is as large as the image says
  // TRUE asks for an icon, not a cursor. The const_cast is there because the parameter type is not
  // const.
  IconHandle icon(CreateIconFromResourceEx(
      const_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()), TRUE, kIconFormatVersion,
      kImageOwnSize, kImageOwnSize, LR_DEFAULTCOLOR));
  if (!icon) return make_error(last_error_text("CreateIconFromResourceEx"));
  return read_colour_bitmap(icon.get());
}

Result<RgbaImage> os_icon_from_group(std::uint16_t group_id, int size) {
  // LoadImageW with a size and without LR_SHARED creates an icon that is ours to destroy.
  IconHandle icon(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(group_id),
                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
  if (!icon) return make_error(last_error_text("LoadImageW"));
  return read_colour_bitmap(icon.get());
}

Result<std::uint16_t> os_icon_choice(std::span<const std::uint8_t> group, int size) {
  // The API receives no length, so `group` must hold a complete directory.
  const int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data()), TRUE, size, size,
                                             LR_DEFAULTCOLOR);
  // Zero means failure. The upper bound makes the cast to 16 bits lossless.
  if (id <= 0 || id > 0xFFFF) return make_error(last_error_text("LookupIconIdFromDirectoryEx"));
  return static_cast<std::uint16_t>(id);
}

}  // namespace kelvarn::windows_test
