// Saves a large store again and again through the store's own save path, so that a test can kill
// it at any moment and then check what is left on disk. Each state carries its number; before a
// save the loop prints "saving N", after it "saved N", unbuffered.
//
//   store_save_loop <folder> <tasks> <scratchpad bytes>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/plugins/store/store.h"

namespace {

nlohmann::json state(long number, long tasks, const std::string& scratchpad) {
  nlohmann::json list = nlohmann::json::array();
  for (long i = 0; i < tasks; ++i) {
    list.push_back({{"id", "t" + std::to_string(i)},
                    {"text", "task " + std::to_string(i) + " of state " + std::to_string(number)},
                    {"done", (i + number) % 3 == 0}});
  }
  return {{"seq", number}, {"tasks", list}, {"scratchpad", scratchpad}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: store_save_loop <folder> <tasks> <scratchpad bytes>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const long tasks = std::atol(argv[2]);
  const std::string scratchpad(static_cast<std::size_t>(std::atol(argv[3])), 'x');
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  kelvarn::store::Store store(folder / "kelvarn.json", nlohmann::json::object());
  // Carry on from what a killed run left behind.
  const nlohmann::json& previous = store.get("appData");
  long number = previous.is_object() && previous.contains("seq") && previous["seq"].is_number()
                    ? previous["seq"].get<long>() + 1
                    : 1;
  for (;; ++number) {
    store.set("appData", state(number, tasks, scratchpad));
    std::printf("saving %ld\n", number);
    const auto saved = store.save();
    if (!saved) {
      std::printf("failed %ld %s\n", number, saved.error().c_str());
      return 1;
    }
    std::printf("saved %ld\n", number);
  }
}
