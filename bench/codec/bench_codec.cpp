// Prints the codec figures of the paste path as markdown table rows:
// | figure | value | baseline | ratio | target |

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "codec/base64.h"
#include "codec/png_decoder.h"
#include "codec/png_encoder.h"
#include "libpng_baseline.h"

namespace {

using kelvarn::bench::libpng_decode;
using kelvarn::bench::libpng_default_encode;
using Bytes = std::vector<std::uint8_t>;

// Keeps results observable so the measured work cannot be optimised away.
std::size_t g_sink = 0;

// Times each call to work separately, then sorts and takes the element at half the count: index 2
// of 5 runs, index 1 of 3. An even count would give the upper of the two middle values. There must
// be at least one run, since an empty list has no element to return.
double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The ratio is value over baseline, so below 1.00 means faster than the baseline. The target is
// only printed beside it; nothing here compares the two.
void row(const std::string& name, double value, double baseline, const char* unit,
         const std::string& target) {
  std::printf("| %s | %.1f %s | %.1f %s | %.2f | %s |\n", name.c_str(), value, unit, baseline, unit,
              value / baseline, target.c_str());
}

// Fails only when the file cannot be opened. An empty file still returns true with no bytes, which
// leaves the verdict to the decoder.
bool read_file(const std::string& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

struct Fixture {
  const char* label;
  const char* file;
  int baseline_runs;
  const char* paste_target;
};

// Returns false before printing any row if the fixture cannot be read or decoded, so the table
// never holds a half-measured image.
bool bench_fixture(const std::string& folder, const Fixture& f) {
  Bytes file;
  if (!read_file(folder + "/" + f.file, file)) {
    std::fprintf(stderr, "cannot read %s/%s\n", folder.c_str(), f.file);
    return false;
  }
  // Decoded once outside the timings, so both encoders below work from the same pixels.
  auto decoded = kelvarn::decode_png_rgba8(file);
  if (!decoded) {
    std::fprintf(stderr, "%s: %s\n", f.file, decoded.error().c_str());
    return false;
  }
  const auto& image = *decoded;
  const std::string label = f.label;

  // Declared outside the lambda so that the last run's output survives for the size row.
  Bytes baseline_png;
  const double baseline = median_ms(f.baseline_runs, [&] {
    baseline_png = libpng_default_encode(image.width, image.height, image.pixels);
  });
  Bytes ours_png;
  const double ours = median_ms(5, [&] {
    ours_png = kelvarn::encode_png_rgba8(image.width, image.height, image.pixels).value();
  });
  const double paste = median_ms(5, [&] {
    auto pixels = kelvarn::decode_png_rgba8(file);
    auto png = kelvarn::encode_png_rgba8(pixels->width, pixels->height, pixels->pixels);
    g_sink += kelvarn::base64_encode(*png).size();
  });
  const double spng_decode =
      median_ms(5, [&] { g_sink += kelvarn::decode_png_rgba8(file)->pixels.size(); });
  const double libpng_dec = median_ms(5, [&] { g_sink += libpng_decode(file).size(); });

  row("libpng default encode, " + label + " (baseline)", baseline, baseline, "ms", "-");
  row("PNG encode, " + label, ours, baseline, "ms", "-");
  // The baseline is libpng's encode alone, while the value also covers decoding and base64. A
  // ratio of 0.50 therefore means the whole chain takes half the time of that one encode.
  row("paste path (decode, encode, base64), " + label, paste, baseline, "ms", f.paste_target);
  row("PNG decode, " + label + " (vs libpng decode)", spng_decode, libpng_dec, "ms", "-");
  std::printf("| PNG size, %s (vs libpng default) | %zu bytes | %zu bytes | %.2f | - |\n", f.label,
              ours_png.size(), baseline_png.size(),
              static_cast<double>(ours_png.size()) / static_cast<double>(baseline_png.size()));
  return true;
}

// The fixed seed gives the same bytes on every run. 12 MiB is 12,582,912 bytes, a multiple of 3,
// so the base64 text is 16,777,216 characters with no padding.
void bench_base64() {
  std::mt19937 rng(1);
  Bytes bytes(12u << 20);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  std::string text;
  // Must run before the decode timings, because both decoders read the text left here.
  const double ours_encode = median_ms(5, [&] { text = kelvarn::base64_encode(bytes); });
  const double glib_encode = median_ms(5, [&] {
    gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
    g_sink += std::char_traits<char>::length(encoded);
    g_free(encoded);
  });
  const double ours_decode = median_ms(5, [&] { g_sink += kelvarn::base64_decode(text)->size(); });
  const double glib_decode = median_ms(5, [&] {
    gsize size = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &size);
    g_sink += size;
    g_free(decoded);
  });
  row("base64 encode 12 MiB (vs GLib)", ours_encode, glib_encode, "ms", "-");
  row("base64 decode 12 MiB (vs GLib)", ours_decode, glib_decode, "ms", "-");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : KELVARN_FIXTURES_DIR;
  std::printf("| figure | value | baseline | ratio | target |\n|---|---|---|---|---|\n");
  const Fixture fixtures[] = {
      {"screenshot", "screenshot-3840x2160.png", 5, "<= 0.50"},
      {"photo", "photo-3840x2160.png", 3, "<= 0.25"},
  };
  bool ok = true;
  // The call stands before ok, so a failed fixture does not short-circuit the ones after it.
  for (const auto& f : fixtures) ok = bench_fixture(folder, f) && ok;
  bench_base64();
  // Printing the sum makes it observable, and stderr keeps it out of the table.
  std::fprintf(stderr, "(%zu)\n", g_sink);
  return ok ? 0 : 1;
}
