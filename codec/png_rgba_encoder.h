#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/result.h"

struct libdeflate_compressor;

namespace kelvarn {

// Encodes RGBA8 pixels as PNG and keeps its working buffers between calls: a screenshot's
// filtered rows take tens of megabytes, and touching fresh pages for them costs more than the
// compression itself. One instance serves one thread at a time.
class PngRgbaEncoder {
 public:
  PngRgbaEncoder();
  ~PngRgbaEncoder();
  PngRgbaEncoder(const PngRgbaEncoder&) = delete;
  PngRgbaEncoder& operator=(const PngRgbaEncoder&) = delete;

  // Same contract as encode_png_rgba8; the file replaces the contents of `png`.
  Result<void> encode(std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& png);

 private:
  struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const;
  };
  struct Scratch {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
    std::uint8_t* reserve(std::size_t size);
  };

  void filter_rows(std::uint32_t height, std::size_t stride, const std::uint8_t* pixels);

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor_;
  Scratch filtered_;
  Scratch compressed_;
};

}  // namespace kelvarn
