#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvarn::test {

// A PNG written with libpng, so the decoder is checked against files it did not produce.
struct PngShape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int color_type = 0;  // PNG colour type number
  int bit_depth = 8;
  bool interlaced = false;
  int filters = 0;  // libpng's PNG_FILTER_* flags; 0 leaves its default choice
  std::vector<std::vector<std::uint8_t>> rows;  // packed samples, big-endian for 16 bits
  std::vector<std::uint8_t> palette;            // RGB triples
  std::vector<std::uint8_t> palette_alpha;      // tRNS for palette images
  bool colour_key = false;                      // tRNS for grey or RGB images
  std::uint16_t key_grey = 0, key_red = 0, key_green = 0, key_blue = 0;
};

std::vector<std::uint8_t> write_png_with_libpng(const PngShape& shape);

// Decodes with libpng's simplified API to RGBA8; empty on failure.
std::vector<std::uint8_t> read_png_with_libpng(const std::vector<std::uint8_t>& png,
                                               std::uint32_t& width, std::uint32_t& height);

// The chunks of a PNG as (type, data) pairs.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> split_png_chunks(
    const std::vector<std::uint8_t>& png);

// Replaces all IDAT chunks of a PNG by one holding their joined data.
std::vector<std::uint8_t> join_idat_chunks(const std::vector<std::uint8_t>& png);

// Builds a PNG from a signature, the given chunks (type, data) and correct CRCs.
std::vector<std::uint8_t> assemble_png(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks);

std::vector<std::uint8_t> ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth,
                                    int color_type);

}  // namespace kelvarn::test
