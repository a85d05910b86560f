/*
 * Restores PNG rows in place, with one routine per filter type chosen by the row's filter byte.
 * Sums are cut to 8 bits, so they wrap modulo 256 as PNG requires, and neighbours outside the
 * image count as 0.
 */
#include "codec/png_unfilter.h"

#include <cstdlib>

namespace kelvarn {
namespace {

// Picks the neighbour nearest to left + up - up_left, with ties going to left, then up. For 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and up (20) wins.
std::uint8_t paeth(int left, int up, int up_left) {
  const int p = left + up - up_left;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - up);
  const int pc = std::abs(p - up_left);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(pb <= pc ? up : up_left);
}

// The first pixel has no left neighbour and stays as it is. Going left to right matters: row[i -
// bpp] must already be restored.
void unfilter_sub(std::uint8_t* row, std::size_t length, std::size_t bpp) {
  for (std::size_t i = bpp; i < length; ++i)
    row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
}

void unfilter_up(std::uint8_t* row, const std::uint8_t* above, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
}

void unfilter_average(std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                      std::size_t bpp) {
  for (std::size_t i = 0; i < length; ++i) {
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int up = above ? above[i] : 0;
    // The sum is formed as int before halving: 200 and 100 average to 150, where an 8-bit sum
    // would have wrapped to 44.
    row[i] = static_cast<std::uint8_t>(row[i] + (left + up) / 2);
  }
}

void unfilter_paeth(std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                    std::size_t bpp) {
  for (std::size_t i = 0; i < length; ++i) {
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int up = above ? above[i] : 0;
    // In the first row up and up_left are both 0, so the predictor returns left and the filter
    // acts like Sub.
    const int up_left = above && i >= bpp ? above[i - bpp] : 0;
    row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, up_left));
  }
}

}  // namespace

bool unfilter_png_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above,
                      std::size_t length, std::size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      unfilter_sub(row, length, bpp);
      return true;
    case 2:
      // Against the all-zero row above the first one, Up changes nothing.
      if (above) unfilter_up(row, above, length);
      return true;
    case 3:
      unfilter_average(row, above, length, bpp);
      return true;
    case 4:
      unfilter_paeth(row, above, length, bpp);
      return true;
    default:
      return false;
  }
}

}  // namespace kelvarn
