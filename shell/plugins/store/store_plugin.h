#pragma once

// The key-value store plug-in ("plugin:store|<operation>"): JSON files in the application-data
// folder, opened by a relative path and then addressed by a resource id. Every operation runs on
// the store's own thread, in the order the calls came, and answers from there: the main loop
// only hands the argument text over.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "shell/plugin.h"

namespace kelvarn {

namespace store {
class Store;
class TaskThread;
}  // namespace store

class StorePlugin : public Plugin {
 public:
  // Stores live in the application-data folder.
  StorePlugin();
  // Stores live in the given folder.
  explicit StorePlugin(std::filesystem::path folder);
  ~StorePlugin() override;

  StorePlugin(const StorePlugin&) = delete;
  StorePlugin& operator=(const StorePlugin&) = delete;

  std::string_view name() const override { return "store"; }
  void invoke(std::string_view operation, Invocation invocation) override;
  // Once the operations called so far have run, writes every open store once more from memory;
  // errors are ignored.
  void on_exit() override;

  struct OpenStore;

 private:
  // An operation on an open store, found by the call's "rid".
  using Handler = Result<std::string> (*)(OpenStore&, const nlohmann::json& args);
  static const std::map<std::string_view, Handler>& handlers();

  // On the store's thread.
  void answer(std::string_view operation, Invocation& invocation);
  // The JSON text the call resolves with, or the refusal text.
  Result<std::string> handle(std::string_view operation, std::string_view args_json);
  Result<std::string> load(const nlohmann::json& args);
  Result<OpenStore*> open_store(const nlohmann::json& args);

  std::optional<std::filesystem::path> folder_;
  std::string folder_error_;
  std::uint32_t next_rid_ = 1;
  std::map<std::uint32_t, std::unique_ptr<OpenStore>> stores_;
  std::map<std::filesystem::path, std::uint32_t> rid_by_path_;
  // Last: started once the rest exists.
  std::unique_ptr<store::TaskThread> thread_;
};

}  // namespace kelvarn
