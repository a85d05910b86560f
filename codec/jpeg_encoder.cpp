#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "codec/lossy_encoders.h"
#include "codec/lossy_input.h"

namespace kelvarn {
namespace {

constexpr std::uint32_t kMaxJpegSide = JPEG_MAX_DIMENSION;

// libjpeg reports errors by a call that must not return: it jumps back to the encode with the
// library's message, so nothing is thrown through C code.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorJump*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void on_message(j_common_ptr, int) {}  // warnings change nothing in the file written

bool has_transparency(std::span<const std::uint8_t> pixels) {
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] != 255) return true;
  }
  return false;
}

// Pixels that are not opaque over white, as a viewer shows them; alpha becomes 255.
std::vector<std::uint8_t> over_white(std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> flat(pixels.begin(), pixels.end());
  for (std::size_t i = 0; i + 3 < flat.size(); i += 4) {
    const unsigned alpha = flat[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      flat[i + c] =
          static_cast<std::uint8_t>((flat[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    flat[i + 3] = 255;
  }
  return flat;
}

// Plain C control flow only between setjmp and the end: a longjmp must skip no destructor.
bool compress(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels, int quality,
              unsigned char** out, unsigned long* out_size, ErrorJump& error) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = on_error;
  error.manager.emit_message = on_message;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, out_size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = std::size_t{width} * 4;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_jpeg_rgba8(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> pixels,
                                                    int quality) {
  if (Result<void> usable = check_lossy_input("JPEG", width, height, kMaxJpegSide, pixels, quality);
      !usable) {
    return usable.failure();
  }
  const std::span<const std::uint8_t> used = pixels.first(std::size_t{width} * height * 4);
  std::vector<std::uint8_t> flat;
  if (has_transparency(used)) flat = over_white(used);
  const std::uint8_t* source = flat.empty() ? used.data() : flat.data();

  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  ErrorJump error{};
  const bool done = compress(width, height, source, quality, &out, &out_size, error);
  std::vector<std::uint8_t> file;
  if (done) file.assign(out, out + out_size);
  std::free(out);
  if (!done) return make_error(std::string("JPEG encoding failed: ") + error.message);
  return file;
}

}  // namespace kelvarn
