// Prints the figures of saving the 4K photo fixture as JPEG (quality 90) and WebP (quality 80) as
// markdown table rows: | figure | value | baseline | ratio | target |
// The baseline is the Debian tool of each format run on the same pixels (a PPM file) at the same
// quality, timed as a whole process, in the same run. Ours is the save from the pasted pixels:
// encoding and writing the file under a free name. A third row per format adds what the save
// command does before that with the page's PNG (base64 and PNG decoding), for reference.

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "codec/base64.h"
#include "codec/lossy_encoders.h"
#include "codec/png_decoder.h"
#include "commands/exclusive_save.h"
#include "commands/format_save.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
constexpr int kRuns = 3;

double median_ms(int runs, const std::function<bool()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) return -1;
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void row(const std::string& name, double value, double baseline, const char* target) {
  std::printf("| %s | %.1f ms | %.1f ms | %.2f | %s |\n", name.c_str(), value, baseline,
              value / baseline, target);
}

bool run_tool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    return false;
  }
  return true;
}

// The pixels as the tools read them: binary PPM, alpha left out (the fixture is opaque).
bool write_ppm(const fs::path& file, const kelvarn::RgbaImage& image) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  std::vector<char> rgb;
  rgb.reserve(std::size_t{image.width} * image.height * 3);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    rgb.insert(rgb.end(), image.pixels.begin() + i, image.pixels.begin() + i + 3);
  }
  out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

struct Format {
  const char* label;
  kelvarn::ImageFormat format;
  int quality;
  const char* extension;
  std::function<std::vector<std::string>(const fs::path& in, const fs::path& out)> tool;
};

bool save_file(const fs::path& folder, const char* extension, const kelvarn::Result<Bytes>& file) {
  if (!file) {
    std::fprintf(stderr, "encoding failed: %s\n", file.error().c_str());
    return false;
  }
  auto saved = kelvarn::save_exclusive(folder.string(), "photo", extension, *file,
                                       kelvarn::OnExisting::KeepBoth);
  if (!saved) std::fprintf(stderr, "saving failed: %s\n", saved.error().c_str());
  return static_cast<bool>(saved);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string fixtures = argc > 1 ? argv[1] : KELVARN_FIXTURES_DIR;
  std::ifstream in(fixtures + "/photo-3840x2160.png", std::ios::binary);
  const Bytes png((std::istreambuf_iterator<char>(in)), {});
  auto image = kelvarn::decode_png_rgba8(png);
  if (!image) {
    std::fprintf(stderr, "cannot read the photo fixture in %s\n", fixtures.c_str());
    return 1;
  }
  const std::string base64 = kelvarn::base64_encode(png);

  char pattern[] = "/tmp/kelvarn-bench-formats-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  const fs::path ppm = work / "photo.ppm";
  const fs::path ours = work / "ours";
  fs::create_directory(ours);
  if (!write_ppm(ppm, *image)) return 1;

  const Format formats[] = {
      {"JPEG quality 90", kelvarn::ImageFormat::Jpeg, 90, ".jpg",
       [](const fs::path& from, const fs::path& to) {
         return std::vector<std::string>{"cjpeg",    "-quality",  "90",
                                         "-outfile", to.string(), from.string()};
       }},
      {"WebP quality 80", kelvarn::ImageFormat::Webp, 80, ".webp",
       [](const fs::path& from, const fs::path& to) {
         return std::vector<std::string>{"cwebp",       "-quiet", "-q",       "80",
                                         from.string(), "-o",     to.string()};
       }},
  };
  std::printf("| figure | value | baseline | ratio | target |\n|---|---|---|---|---|\n");
  bool ok = true;
  for (const Format& f : formats) {
    const bool jpeg = f.format == kelvarn::ImageFormat::Jpeg;
    const fs::path tool_out = work / (std::string("tool") + f.extension);
    const double tool = median_ms(kRuns, [&] { return run_tool(f.tool(ppm, tool_out)); });
    const double save = median_ms(kRuns, [&] {
      auto file =
          jpeg ? kelvarn::encode_jpeg_rgba8(image->width, image->height, image->pixels, f.quality)
               : kelvarn::encode_webp_rgba8(image->width, image->height, image->pixels, f.quality);
      return save_file(ours, f.extension, file);
    });
    const double command = median_ms(kRuns, [&] {
      auto decoded = kelvarn::base64_decode(base64);
      if (!decoded) return false;
      return save_file(ours, f.extension,
                       kelvarn::convert_png(std::move(decoded).value(), f.format, f.quality));
    });
    if (tool < 0 || save < 0 || command < 0) {
      ok = false;
      continue;
    }
    const std::string tool_name = jpeg ? "cjpeg" : "cwebp";
    row(std::string("save as ") + f.label + ", 4K photo pixels vs " + tool_name, save, tool,
        "<= 1.2");
    row(std::string("save as ") + f.label +
            " from the pasted PNG (base64, PNG decode), 4K photo vs " + tool_name,
        command, tool, "-");
    std::printf(
        "| file size, %s, 4K photo (vs %s) | %ju bytes | %ju bytes | %.2f | - |\n", f.label,
        tool_name.c_str(),
        static_cast<std::uintmax_t>(fs::file_size(ours / (std::string("photo") + f.extension))),
        static_cast<std::uintmax_t>(fs::file_size(tool_out)),
        double(fs::file_size(ours / (std::string("photo") + f.extension))) /
            double(fs::file_size(tool_out)));
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return ok ? 0 : 1;
}
