// Saving a large interface state through the store plug-in, against a plain durable replacement
// of a file with the same bytes (temporary file, fsync, rename, fsync of the folder) in the same
// run. Prints medians in milliseconds.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugins/store/store_json_writer.h"
#include "shell/plugins/store/store_plugin.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 9;
// Each save ends in a flush to disk, whose time swings widely on a shared machine: more pairs,
// taken in alternating order, keep the ratio from following the disk's mood.
constexpr int kSaveRuns = 31;
constexpr int kTasks = 10000;
constexpr std::size_t kScratchpadBytes = 1 << 20;

// A state shaped like the interface's: tasks, holsters, a long scratchpad with the characters
// that need escaping now and then, and resized sections.
std::string app_data_args(const std::string& rid) {
  std::string tasks;
  for (int i = 0; i < kTasks; ++i) {
    if (i > 0) tasks += ',';
    tasks += "{\"id\":\"t" + std::to_string(1000000 + i) + "\",\"text\":\"Task number " +
             std::to_string(i) +
             " \\u00e9crire le \\\"rapport\\\"\",\"done\":" + (i % 3 == 0 ? "true" : "false") + "}";
  }
  const std::string line =
      "Notes about the quarterly plan, tab\\there, caf\\u00e9 \\\"quoted\\\"\\n";
  std::string scratchpad;
  while (scratchpad.size() < kScratchpadBytes) scratchpad += line;
  return "{\"rid\":" + rid + ",\"key\":\"appData\",\"value\":{\"tasks\":[" + tasks +
         "],\"holsters\":[{\"id\":\"h1\",\"name\":\"Shots\",\"path\":\"/home/me/Shots\"}],"
         "\"scratchpad\":\"" +
         scratchpad +
         "\",\"activeHolsterId\":\"h1\",\"sectionHeights\":[33.6046511627907,41,25.3953488372093],"
         "\"fontSize\":13}}";
}

// The store answers from a thread of its own.
kelvarn::Reply call(kelvarn::StorePlugin& plugin, const std::string& operation, std::string args) {
  auto answer = std::make_shared<std::promise<kelvarn::Reply>>();
  std::future<kelvarn::Reply> reply = answer->get_future();
  kelvarn::Invocation invocation;
  invocation.args_json = std::move(args);
  invocation.responder =
      kelvarn::Responder([answer](kelvarn::Reply r) { answer->set_value(std::move(r)); });
  plugin.invoke(operation, std::move(invocation));
  return reply.get();
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool flush_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// The least a durable replacement of a file has to do: write a temporary file, flush it, rename
// it over the file, flush the folder.
bool durable_replace(const fs::path& file, const std::string& bytes) {
  const fs::path temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written) return false;
  return ::rename(temporary.c_str(), file.c_str()) == 0 && flush_folder(file.parent_path());
}

double milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The text alone, without the file: writing the store's content into a reused room against
// copying the finished text into another one.
void bench_text(const std::string& args) {
  const nlohmann::json content = {{"appData", nlohmann::json::parse(args).at("value")}};
  std::string room;
  std::string copy;
  std::vector<double> text_ms;
  std::vector<double> copy_ms;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    const std::string_view text =
        kelvarn::store::write_json_into(room, content, kelvarn::store::JsonLayout::Pretty);
    text_ms.push_back(milliseconds(Clock::now() - start));
    copy.resize(text.size());
    const auto copy_start = Clock::now();
    std::memcpy(copy.data(), text.data(), text.size());
    copy_ms.push_back(milliseconds(Clock::now() - copy_start));
  }
  const double value = median(text_ms);
  const double baseline = median(copy_ms);
  std::printf(
      "| store text alone, same content, median of %d | %.2f ms | %.2f ms (copy) | %.2f |\n", kRuns,
      value, baseline, value / baseline);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;

  int status = 0;
  {
    kelvarn::StorePlugin plugin(folder);
    const auto loaded =
        call(plugin, "load", R"({"path":"kelvarn.json","options":{"autoSave":false}})");
    const auto set = call(plugin, "set", app_data_args(loaded.body));
    if (!loaded.ok || !set.ok) {
      std::fprintf(stderr, "setting up the store failed: %s %s\n", loaded.body.c_str(),
                   set.body.c_str());
      return 1;
    }
    const std::string save_args = "{\"rid\":" + loaded.body + "}";

    std::vector<double> store_ms;
    std::vector<double> replace_ms;
    std::string bytes;
    const auto save_through_store = [&]() {
      const auto start = Clock::now();
      const auto saved = call(plugin, "save", save_args);
      store_ms.push_back(milliseconds(Clock::now() - start));
      if (!saved.ok) std::fprintf(stderr, "save failed: %s\n", saved.body.c_str());
      return saved.ok;
    };
    const auto replace_plainly = [&]() {
      const auto start = Clock::now();
      const bool ok = durable_replace(folder / "plain.json", bytes);
      replace_ms.push_back(milliseconds(Clock::now() - start));
      return ok;
    };
    // The first save gives the bytes that the plain replacement repeats; it is not counted.
    if (!save_through_store()) status = 1;
    store_ms.clear();
    {
      std::ifstream in(folder / "kelvarn.json", std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (status == 0 && !replace_plainly()) status = 1;
    replace_ms.clear();
    for (int run = 0; run < kSaveRuns && status == 0; ++run) {
      const bool store_first = run % 2 == 0;
      const bool ok = store_first ? save_through_store() && replace_plainly()
                                  : replace_plainly() && save_through_store();
      if (!ok) status = 1;
    }

    if (status == 0) {
      const double value = median(store_ms);
      const double baseline = median(replace_ms);
      std::printf(
          "| store save, %d tasks + 1 MB scratchpad (%.1f MB file), median of %d | %.2f ms "
          "| %.2f ms (durable replace) | %.2f | <= 1.20 |\n",
          kTasks, static_cast<double>(bytes.size()) / (1 << 20), kSaveRuns, value, baseline,
          value / baseline);
      bench_text(app_data_args("0"));
    }
  }
  fs::remove_all(folder);
  return status;
}
