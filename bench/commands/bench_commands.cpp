// The image save path as the page drives it: argument reading, base64 decoding and writing, for
// a typical screenshot-sized and a large base64Data, against a plain fwrite of the same bytes.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codec/base64.h"
#include "commands/dispatcher.h"
#include "shell/invocation.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// An odd count, so the median is a real middle value: index 3 of the 7 sorted times.
constexpr int kRounds = 7;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double elapsed_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The fixed seed makes the content identical between runs of the benchmark for the same size.
std::vector<std::uint8_t> random_bytes(std::size_t count) {
  std::mt19937_64 random(42);
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// The time covers opening, writing and closing, so stdio's buffered bytes are handed to the system
// before the clock is read. Nothing forces them to disk. Failure is returned as -1, which no real
// timing can be.
double plain_fwrite_ms(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  const auto start = Clock::now();
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return -1;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return written == bytes.size() ? elapsed_ms(start) : -1;
}

// The responder writes through a reference to the caller's flag, so the reply has to arrive while
// that flag still exists. The caller sets it to false first, which makes a missing reply count as
// a failure.
double dispatch_ms(kelvarn::CommandDispatcher& dispatcher, const std::string& args, bool& ok) {
  kelvarn::Invocation invocation;
  invocation.command = "save_image_to_folder";
  invocation.args_json = args;  // copied outside the timed part, as the shell hands it over
  invocation.responder = kelvarn::Responder([&ok](kelvarn::Reply reply) { ok = reply.ok; });
  const auto start = Clock::now();
  dispatcher.dispatch(invocation);
  return elapsed_ms(start);
}

void run(const fs::path& folder, std::size_t base64_bytes) {
  // Every 3 bytes become 4 base64 characters: 2 MiB of text needs 1,572,864 bytes, and encoding
  // them gives exactly 2,097,152 characters without padding.
  const std::vector<std::uint8_t> bytes = random_bytes(base64_bytes / 4 * 3);
  const std::string args = R"({"folderPath":")" + folder.string() +
                           R"(","filename":"bench","base64Data":")" +
                           kelvarn::base64_encode(bytes) + "\"}";
  kelvarn::CommandDispatcher dispatcher(kelvarn::CommandServices{});
  std::vector<double> saves;
  std::vector<double> baselines;
  bool ok = true;
  for (int round = 0; round < kRounds; ++round) {
    bool saved = false;
    // Save and baseline alternate within each round, so a slow spell of the machine tends to touch
    // both series.
    saves.push_back(dispatch_ms(dispatcher, args, saved));
    baselines.push_back(plain_fwrite_ms(folder / "baseline.png", bytes));
    // One failed round spoils the whole row, which keeps a -1 out of the medians.
    ok = ok && saved && baselines.back() >= 0;
  }
  if (!ok) {
    std::printf("| save_image_to_folder %zu MB base64 | failed | - | - | - |\n",
                base64_bytes >> 20);
    return;
  }
  const double save = median(saves);
  const double baseline = median(baselines);
  std::printf(
      "| save_image_to_folder %zu MB base64Data, ms (baseline: fwrite of the bytes) | %.2f "
      "| %.2f | %.2f | - |\n",
      base64_bytes >> 20, save, baseline, save / baseline);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "kelvarn-bench-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern names the real folder only after this
  // call.
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  std::printf("| figure | value | baseline | ratio | - |\n|---|---|---|---|---|\n");
  run(folder, std::size_t{2} << 20);
  run(folder, std::size_t{22} << 20);
  // With an error code, remove_all reports a failed clean-up here instead of throwing.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
