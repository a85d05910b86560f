/*
 * Makes PNG files for decoder tests and reads them back by means other than the decoder under
 * test. A picture description goes through libpng's writer into a byte vector, and libpng's
 * simplified reader turns such a file into RGBA pixels. The chunk helpers work on the container
 * alone: a file can be split into chunks, have its IDAT chunks joined, and be put together again
 * with new CRCs. Chunks made by hand can take the same last step, which allows files that libpng
 * itself would not write.
 */
#include "png_test_images.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

#include "codec/png_chunk_writer.h"

namespace kelvarn::test {
namespace {

// libpng's write callback. The I/O pointer is the output vector registered with png_set_write_fn,
// and the bytes arrive in file order.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered, but a function is still needed: given null, libpng falls back to a flush
// that treats the I/O pointer as a FILE.
void flush(png_structp) {}

std::uint32_t read_u32_be(const std::uint8_t* p) {
  // Each byte is widened before the shift, since a plain int could not hold a top byte of 0x80 or
  // more. 00 00 01 02 reads as 258.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> write_png_with_libpng(const PngShape& shape) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point. It must be set before the calls below,
  // and it frees both structs before throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test image");
  }
  png_set_write_fn(png, &out, append, flush);
  png_set_IHDR(png, info, shape.width, shape.height, shape.bit_depth, shape.color_type,
               shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (shape.filters != 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, shape.filters);
  std::vector<png_color> palette;
  // Takes whole triples and drops a remainder: 7 bytes give two colours.
  for (std::size_t i = 0; i + 2 < shape.palette.size(); i += 3) {
    palette.push_back({shape.palette[i], shape.palette[i + 1], shape.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!shape.palette_alpha.empty()) {
    png_set_tRNS(png, info, shape.palette_alpha.data(),
                 static_cast<int>(shape.palette_alpha.size()), nullptr);
  }
  if (shape.colour_key) {
    // libpng uses the grey field for grey images and the other three for RGB, so all can be filled
    // in regardless of the colour type.
    png_color_16 key{};
    key.gray = shape.key_grey;
    key.red = shape.key_red;
    key.green = shape.key_green;
    key.blue = shape.key_blue;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // Writes the header chunks, so palette, transparency and filter choice have to be set before it.
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // libpng takes pointers to mutable rows, hence the cast. It reads one pointer per image row, so
  // shape.rows must hold shape.height entries.
  for (const auto& row : shape.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  // Also runs the seven passes of an interlaced image, for which the full rows are supplied as
  // usual.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> read_png_with_libpng(const std::vector<std::uint8_t>& png,
                                               std::uint32_t& width, std::uint32_t& height) {
  png_image image;
  // The simplified API requires a cleared struct with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Must come after the begin call, which fills in the file's own format, and before the size is
  // computed from it. A 37 x 23 picture then needs 3404 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  // Set on success alone; after a failure the caller's values are unchanged.
  width = image.width;
  height = image.height;
  return pixels;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> split_png_chunks(
    const std::vector<std::uint8_t>& png) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks;
  // Skips the signature. The 12 bytes are length, type and CRC, so an empty chunk is the smallest
  // that fits. IHDR at 8 with 13 data bytes puts the next chunk at 33.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = read_u32_be(&png[at]);
    std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
    chunks.emplace_back(type, std::vector<std::uint8_t>(data, data + length));
    at += 12 + length;
  }
  return chunks;
}

std::vector<std::uint8_t> join_idat_chunks(const std::vector<std::uint8_t>& png) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> joined;
  for (auto& [type, data] : split_png_chunks(png)) {
    // Joins neighbours only, which keeps the order of all chunks. PNG requires IDAT chunks to be
    // consecutive, so one remains.
    if (type == "IDAT" && !joined.empty() && joined.back().first == "IDAT") {
      joined.back().second.insert(joined.back().second.end(), data.begin(), data.end());
    } else {
      joined.emplace_back(type, std::move(data));
    }
  }
  return assemble_png(joined);
}

std::vector<std::uint8_t> assemble_png(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& [type, data] : chunks) {
    const std::size_t at = out.size();
    // Grows first and takes the pointer afterwards, because resizing may move the buffer.
    out.resize(at + data.size() + kPngChunkOverhead);
    write_png_chunk(out.data() + at, type, data);
  }
  return out;
}

std::vector<std::uint8_t> ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth,
                                    int color_type) {
  std::vector<std::uint8_t> data;
  put_u32_be(data, width);
  put_u32_be(data, height);
  data.push_back(static_cast<std::uint8_t>(bit_depth));
  data.push_back(static_cast<std::uint8_t>(color_type));
  // Compression, filter method and interlacing, all zero: deflate, the standard filter set, no
  // interlacing. The data is 13 bytes long, as IHDR requires.
  data.insert(data.end(), {0, 0, 0});
  return data;
}

}  // namespace kelvarn::test
