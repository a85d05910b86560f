// The Windows side of the X11 clipboard test: writes the picture that a test puts on the X11
// clipboard, and reads it back through the Windows clipboard reader once Wine offers it.
//   x11_clipboard_probe write-png FILE | write-bmp FILE | formats | expect-png | expect-bmp

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../clipboard/test_images.h"
#include "codec/png_encoder.h"
#include "platform/windows/win32_clipboard_reader.h"

namespace {

using kelvarn::RgbaImage;

// A failed open leaves the stream in a failed state, so the write does nothing and the final check
// covers both opening and writing.
bool write_bytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Gives a printable label for a format id. Predefined formats have no registered name, so the
// lookup returns 0 and CF_DIB prints as "#8"; a registered one prints as its name followed by the
// id in brackets.
std::string format_name(UINT format) {
  wchar_t name[256];
  const int length = GetClipboardFormatNameW(format, name, 256);
  if (length <= 0) return "#" + std::to_string(format);
  std::string narrow;
  for (int i = 0; i < length; ++i)
    narrow.push_back(name[i] < 128 ? static_cast<char>(name[i]) : '?');
  return narrow + " (" + std::to_string(format) + ")";
}

int print_formats() {
  if (!OpenClipboard(nullptr)) return 1;
  // Passing 0 starts the enumeration and passing the last id continues it; the clipboard has to
  // stay open throughout.
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    std::printf("%s\n", format_name(format).c_str());
  }
  CloseClipboard();
  return 0;
}

// Wine learns of a new X11 owner on its own schedule: wait until it offers the format.
bool wait_for_format(UINT format) {
  // 100 tries with 100 ms between them give up after roughly ten seconds. The availability check
  // doesn't need the clipboard open, so polling doesn't hold it against its owner.
  for (int i = 0; i < 100; ++i) {
    if (IsClipboardFormatAvailable(format)) return true;
    Sleep(100);
  }
  return false;
}

// Returns the process exit code. The format only decides what to wait for: the reader isn't told
// about it and makes its own choice.
int expect(UINT format, const RgbaImage& expected) {
  if (!wait_for_format(format)) {
    std::printf("the clipboard never offered %s\n", format_name(format).c_str());
    // Shows what was offered instead; the result stays 1 whether or not the listing works.
    print_formats();
    return 1;
  }
  kelvarn::Result<kelvarn::ClipboardImage> read = kelvarn::read_clipboard_image();
  if (!read) {
    std::printf("read failed: %s\n", read.error().c_str());
    return 1;
  }
  // The match is exact, byte for byte, with no tolerance for rounding in alpha or colour.
  if (read->width != expected.width || read->height != expected.height ||
      read->pixels != expected.pixels) {
    std::printf("read %ux%u, expected %ux%u; pixels:", read->width, read->height, expected.width,
                expected.height);
    for (const std::uint8_t value : read->pixels) std::printf(" %u", value);
    std::printf("\n");
    return 1;
  }
  std::printf("read %ux%u with the expected pixels\n", read->width, read->height);
  return 0;
}

}  // namespace

// Exits with 0 on success, 1 on a failed step and 2 on bad usage, which includes a write mode
// without its FILE.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write-png" && argc > 2) {
    // Must stay the same pattern that expect-png compares against, just as write-bmp and
    // expect-bmp share the opaque one.
    const RgbaImage image = kelvarn::windows_test::translucent_pattern();
    auto png = kelvarn::encode_png_rgba8(image.width, image.height, image.pixels);
    return png && write_bytes(argv[2], *png) ? 0 : 1;
  }
  if (mode == "write-bmp" && argc > 2) {
    return write_bytes(argv[2],
                       kelvarn::windows_test::bmp_file_of(kelvarn::windows_test::opaque_pattern()))
               ? 0
               : 1;
  }
  if (mode == "formats") return print_formats();
  if (mode == "expect-png") {
    return expect(RegisterClipboardFormatW(L"PNG"), kelvarn::windows_test::translucent_pattern());
  }
  if (mode == "expect-bmp") return expect(CF_DIB, kelvarn::windows_test::opaque_pattern());
  std::fprintf(stderr,
               "usage: %s write-png FILE | write-bmp FILE | formats | expect-png | expect-bmp\n",
               argv[0]);
  return 2;
}
