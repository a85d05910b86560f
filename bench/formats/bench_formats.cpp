// Prints the figures of saving the 4K photo fixture as JPEG (quality 90) and WebP (quality 80) as
// markdown table rows: | figure | value | baseline | ratio | target |
// The baseline is the Debian tool of each format run on the same pixels (a PPM file) at the same
// quality, timed as a whole process, in the same run. Rows per format:
// - the save from the pasted pixels: encoding and writing the file under a free name;
// - the paste plug-in's whole save_image as the save dialog calls it right after Ctrl+V: reading
//   its arguments, finding the pasted image by its number, encoding and writing;
// - the save_image_as command, which is sent the PNG's base64 text and must decode it first.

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
#include "commands/dispatcher.h"
#include "commands/exclusive_save.h"
#include "platform/clipboard_png.h"
#include "quicksave/paste_plugin.h"
#include "shell/invocation.h"
#include "tests/shared/test_loop.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

double elapsed_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of `runs` timings of `work`; `prepare` runs untimed before each.
double median_ms(
    const std::function<bool()>& work, const std::function<bool()>& prepare = [] { return true; }) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    if (!prepare()) return -1;
    const auto start = Clock::now();
    if (!work()) return -1;
    times.push_back(elapsed_ms(start));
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

// The fixture as the X clipboard's owner would offer it, read as the program reads it.
class FixtureReader final : public kelvarn::ClipboardReader {
 public:
  explicit FixtureReader(const Bytes& png) : png_(png) {}
  void read_image(std::function<void(kelvarn::Result<kelvarn::ClipboardImage>)> done) override {
    done(kelvarn::read_clipboard_png(png_));
  }

 private:
  const Bytes& png_;
};

kelvarn::Invocation invocation_of(const char* command, std::string args, kelvarn::Reply& answer,
                                  bool* answered = nullptr) {
  kelvarn::Invocation invocation;
  invocation.command = command;
  invocation.args_json = std::move(args);
  invocation.responder = kelvarn::Responder([&answer, answered, command](kelvarn::Reply reply) {
    answer = std::move(reply);
    if (answered != nullptr) *answered = true;
    if (!answer.ok) std::fprintf(stderr, "%s: %s\n", command, answer.body.c_str());
  });
  return invocation;
}

bool dispatch(kelvarn::CommandDispatcher& dispatcher, const char* command, std::string args) {
  kelvarn::Reply answer;
  kelvarn::Invocation invocation = invocation_of(command, std::move(args), answer);
  dispatcher.dispatch(invocation);
  return answer.ok;
}

// The fixture's reader answers at once; a save answers once its thread has posted the outcome.
kelvarn::Reply paste(kelvarn::PastePlugin& plugin, kelvarn::test::Loop& main_loop,
                     const char* operation, std::string args) {
  kelvarn::Reply answer;
  bool answered = false;
  plugin.invoke(operation, invocation_of(operation, std::move(args), answer, &answered));
  while (!answered) main_loop.run_one();
  return answer;
}

// The number the page is given with the pasted image, from the read's answer {kind, id, png}.
std::string pasted_id(const kelvarn::Reply& read) {
  const std::string key = "\"id\":";
  const std::size_t at = read.body.find(key);
  if (!read.ok || at == std::string::npos) return {};
  return read.body.substr(at + key.size(), read.body.find(',', at) - at - key.size());
}

struct Format {
  const char* label;
  const char* name;  // as the command takes it
  int quality;
  const char* extension;
  const char* tool;
  std::function<std::vector<std::string>(const fs::path& in, const fs::path& out)> tool_args;
  std::function<kelvarn::Result<Bytes>(const kelvarn::RgbaImage& image, int quality)> encode;
};

std::uintmax_t size_of(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string fixtures = argc > 1 ? argv[1] : KELVARN_FIXTURES_DIR;
  std::ifstream in(fixtures + "/photo-3840x2160.png", std::ios::binary);
  const Bytes png((std::istreambuf_iterator<char>(in)), {});
  auto taken = kelvarn::read_clipboard_png(png);
  if (!taken || taken->png.empty()) {
    std::fprintf(stderr, "cannot take the photo fixture in %s as a clipboard PNG\n",
                 fixtures.c_str());
    return 1;
  }
  const kelvarn::RgbaImage& image = *taken;
  // The image as a caller of save_image_as sends it back: the clipboard's file as base64.
  const std::string base64 = kelvarn::base64_encode(taken->png);
  FixtureReader reader(png);
  kelvarn::CommandDispatcher dispatcher(kelvarn::CommandServices{&reader, nullptr, {}});
  kelvarn::test::Loop main_loop;
  kelvarn::PastePlugin plugin(kelvarn::PasteServices{
      &reader, [&main_loop](std::function<void()> work) { main_loop.post(std::move(work)); }, {}});

  char pattern[] = "/tmp/kelvarn-bench-formats-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  const fs::path ppm = work / "photo.ppm";
  const fs::path ours = work / "ours";
  fs::create_directory(ours);
  if (!write_ppm(ppm, image)) return 1;

  const Format formats[] = {
      {"JPEG quality 90", "jpeg", 90, ".jpg", "cjpeg",
       [](const fs::path& from, const fs::path& to) {
         return std::vector<std::string>{"cjpeg",    "-quality",  "90",
                                         "-outfile", to.string(), from.string()};
       },
       [](const kelvarn::RgbaImage& i, int q) {
         return kelvarn::encode_jpeg_rgba8(i.width, i.height, i.pixels, q);
       }},
      {"WebP quality 80", "webp", 80, ".webp", "cwebp",
       [](const fs::path& from, const fs::path& to) {
         return std::vector<std::string>{"cwebp",       "-quiet", "-q",       "80",
                                         from.string(), "-o",     to.string()};
       },
       [](const kelvarn::RgbaImage& i, int q) {
         return kelvarn::encode_webp_rgba8(i.width, i.height, i.pixels, q);
       }},
  };
  std::printf("| figure | value | baseline | ratio | target |\n|---|---|---|---|---|\n");
  bool ok = true;
  for (const Format& f : formats) {
    const fs::path tool_out = work / (std::string("tool") + f.extension);
    const double tool = median_ms([&] { return run_tool(f.tool_args(ppm, tool_out)); });
    const double save = median_ms([&] {
      kelvarn::Result<Bytes> file = f.encode(image, f.quality);
      if (!file) return false;
      return static_cast<bool>(kelvarn::save_exclusive(ours.string(), "photo", f.extension, *file,
                                                       kelvarn::OnExisting::KeepBoth));
    });
    const std::string request =
        "\"folderPath\":\"" + ours.string() +
        "\",\"filename\":\"photo\",\"onExisting\":\"keepBoth\",\"format\":\"" + f.name +
        "\",\"quality\":" + std::to_string(f.quality);
    const std::string args = "{" + request + ",\"base64Data\":\"" + base64 + "\"}";
    // Each timed save of the first kind follows a paste, as a user's does.
    std::string by_id;
    const double pasted =
        median_ms([&] { return paste(plugin, main_loop, "save_image", std::move(by_id)).ok; },
                  [&] {
                    const std::string id = pasted_id(paste(plugin, main_loop, "read", "{}"));
                    by_id = "{\"id\":" + id + "," + request + "}";
                    return !id.empty();
                  });
    // The arguments are copied outside the timed part, as the shell hands them over.
    std::string handed;
    const double sent =
        median_ms([&] { return dispatch(dispatcher, "save_image_as", std::move(handed)); },
                  [&] {
                    handed = args;
                    return true;
                  });
    if (tool < 0 || save < 0 || pasted < 0 || sent < 0) {
      ok = false;
      continue;
    }
    const std::string versus = std::string(", 4K photo vs ") + f.tool;
    row(std::string("save as ") + f.label + " from the pasted pixels" + versus, save, tool,
        "<= 1.2");
    row(std::string("save ") + f.label + " right after Ctrl+V, by its number" + versus, pasted,
        tool, "<= 1.2");
    row(std::string("save_image_as ") + f.label + " of the PNG sent as base64" + versus, sent, tool,
        "-");
    const std::uintmax_t our_size = size_of(ours / (std::string("photo") + f.extension));
    const std::uintmax_t tool_size = size_of(tool_out);
    std::printf("| file size, %s, 4K photo (vs %s) | %ju bytes | %ju bytes | %.2f | - |\n", f.label,
                f.tool, our_size, tool_size,
                tool_size == 0 ? 0.0 : double(our_size) / double(tool_size));
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return ok ? 0 : 1;
}
