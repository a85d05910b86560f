// The store plug-in on Windows as the page reaches it: each call framed as the web view's message,
// routed through the program's access list to the plug-in, answered in the reply frame, with the
// files in the roaming application-data folder. (The web view itself cannot run under Wine.)

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "host/app_config.h"
#include "platform/app_data.h"
#include "shell/app_builder.h"
#include "shell/bridge_router.h"
#include "shell/plugins/store/daily_copies.h"
#include "shell/plugins/store/store_plugin.h"
#include "shell/web_message_bridge.h"
#include "shell/win32/win32_shell_window.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn::windows_test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

fs::path data_folder() {
  Result<fs::path> folder = app_data_dir();
  EXPECT_TRUE(folder) << folder.error();
  return folder ? *folder : fs::path();
}

// The store's files, and only those: other tests keep their own files in the same folder.
std::vector<std::string> store_files() {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(data_folder(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("kelvarn.json") || name.starts_with(".kelvarn.json")) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void remove_store_files() {
  for (const std::string& name : store_files()) {
    std::error_code ignored;
    fs::remove(data_folder() / name, ignored);
  }
}

// The program's plug-in set for the store, its access list and router, as windows_main builds
// them, and its main window, whose page the calls come from; one per run of the program.
class Program {
 public:
  Program() : window_(make_main_window_config(), {}, [] {}) {
    AppBuilder builder;
    builder.plugin(std::make_unique<StorePlugin>());
    Result<BuiltApp> built = std::move(builder).build(make_app_config());
    EXPECT_TRUE(built) << built.error();
    app_ = std::make_unique<BuiltApp>(std::move(built).value());
    router_ = std::make_unique<BridgeRouter>(app_->config.access_list, app_->plugins,
                                             app_->command_handler);
  }
  ~Program() { finish_plugins(*app_); }

  // Posts the call as the page's bridge script does and gives the frame the page gets back.
  Json post(const std::string& command, const Json& args) {
    const Json message = {{"id", ++next_id_}, {"cmd", command}, {"args", args.dump()}};
    Result<WebMessage> parsed = parse_web_message(message.dump());
    EXPECT_TRUE(parsed) << parsed.error();
    const auto& call = std::get<WebMessageCall>(*parsed);
    // The store answers from a thread of its own.
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answered = answer->get_future();
    Invocation invocation;
    invocation.command = call.command;
    invocation.args_json = call.args_json;
    invocation.window = &window_;
    invocation.responder = Responder(
        [answer, id = call.id](Reply reply) { answer->set_value(web_message_reply(id, reply)); });
    router_->route(std::move(invocation), true);
    const bool ready = answered.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(ready) << command << " was not answered";
    Json frame = Json::parse(ready ? answered.get() : std::string(), nullptr, false);
    EXPECT_EQ(frame.value("id", -1), next_id_);
    return frame;
  }

  // The value of a call that must resolve.
  Json value(const std::string& operation, const Json& args) {
    const Json frame = post("plugin:store|" + operation, args);
    EXPECT_TRUE(frame.value("ok", false)) << operation << ": " << frame.dump();
    return frame.contains("value") ? frame["value"] : Json();
  }

  Json load(const Json& options = Json::object()) {
    return value("load", {{"path", "kelvarn.json"}, {"options", options}});
  }

 private:
  win32::Win32ShellWindow window_;
  std::unique_ptr<BuiltApp> app_;
  std::unique_ptr<BridgeRouter> router_;
  std::int64_t next_id_ = 0;
};

class StoreBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    made_folder_ = !fs::exists(data_folder());
    remove_store_files();
  }
  void TearDown() override {
    remove_store_files();
    // Other tests start the program on a prefix whose application-data folder is not there yet.
    std::error_code ignored;
    if (made_folder_) fs::remove(data_folder(), ignored);
  }

  fs::path file() const { return data_folder() / "kelvarn.json"; }

  bool made_folder_ = false;
};

const Json kAppData = {{"holsters", Json::array({{{"name", "Shots"}, {"path", "C:\\Shots"}}})},
                       {"scratchpad", "naïve ✓ text"}};

TEST_F(StoreBridge, SavesKelvarnJsonInTheApplicationDataFolderAndTheNextRunLoadsIt) {
  {
    Program program;
    const Json rid = program.load({{"autoSave", false}});
    program.value("set", {{"rid", rid}, {"key", "appData"}, {"value", kAppData}});
    EXPECT_EQ(program.value("save", {{"rid", rid}}), Json());
  }
  ASSERT_TRUE(fs::exists(file()));
  // The same form as on Linux: indented by two, keys in order, UTF-8 as it is.
  EXPECT_EQ(read_file(file()), Json({{"appData", kAppData}}).dump(2));

  Program next_run;
  const Json rid = next_run.load();
  EXPECT_EQ(next_run.value("get", {{"rid", rid}, {"key", "appData"}}), kAppData);
  EXPECT_EQ(next_run.value("keys", {{"rid", rid}}), Json::array({"appData"}));
  // Nothing was left beside it but the file itself.
  EXPECT_EQ(store_files(), std::vector<std::string>{"kelvarn.json"});
}

TEST_F(StoreBridge, ACorruptFileIsKeptAsideBeforeTheFirstSaveReplacesIt) {
  fs::create_directories(data_folder());
  const std::string damaged = "{\"appData\": {\"holsters\": [tru";
  write_file(file(), damaged);

  Program program;
  const Json rid = program.load({{"autoSave", false}, {"defaults", {{"appData", nullptr}}}});
  EXPECT_EQ(program.value("get", {{"rid", rid}, {"key", "appData"}}), Json());
  // Loading alone changes nothing on disk.
  EXPECT_EQ(store_files(), std::vector<std::string>{"kelvarn.json"});

  program.value("set", {{"rid", rid}, {"key", "appData"}, {"value", kAppData}});
  program.value("save", {{"rid", rid}});

  const std::vector<std::string> names = store_files();
  ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
  EXPECT_EQ(names[0], "kelvarn.json");
  EXPECT_TRUE(names[1].starts_with("kelvarn.json.corrupt-")) << names[1];
  EXPECT_EQ(read_file(data_folder() / names[1]), damaged);
  EXPECT_EQ(Json::parse(read_file(file())), Json({{"appData", kAppData}}));
}

TEST_F(StoreBridge, TheFirstSaveOfADayKeepsTheFileAsItWasAsThatDaysCopy) {
  fs::create_directories(data_folder());
  const std::string before = "{\n  \"appData\": {\"fontSize\": 12}\n}";
  write_file(file(), before);

  Program program;
  const Json rid = program.load({{"autoSave", false}});
  program.value("set", {{"rid", rid}, {"key", "appData"}, {"value", {{"fontSize", 15}}}});
  program.value("save", {{"rid", rid}});
  program.value("set", {{"rid", rid}, {"key", "appData"}, {"value", {{"fontSize", 16}}}});
  program.value("save", {{"rid", rid}});

  const fs::path copy = store::daily_copy_name(file(), store::local_day(std::time(nullptr)));
  EXPECT_EQ(read_file(copy), before);
  EXPECT_EQ(Json::parse(read_file(file())), Json({{"appData", {{"fontSize", 16}}}}));
  EXPECT_EQ(store_files(), (std::vector<std::string>{"kelvarn.json", copy.filename().string()}));
}

TEST_F(StoreBridge, AStateBeforeARepairIsKeptBesideTheFile) {
  // The page repairs a state it loaded from the file.
  fs::create_directories(data_folder());
  write_file(file(), Json({{"appData", kAppData}}).dump());
  Program program;
  const Json rid = program.load({{"autoSave", false}});
  const Json kept = program.value("keep_before_repair", {{"rid", rid}, {"key", "appData"}});
  ASSERT_TRUE(kept.is_string()) << kept.dump();
  EXPECT_TRUE(kept.get<std::string>().starts_with("kelvarn.json.before-repair-"));
  EXPECT_EQ(Json::parse(read_file(data_folder() / kept.get<std::string>())),
            Json({{"appData", kAppData}}));
}

TEST_F(StoreBridge, TemporaryFilesOfAKilledSaveGoWhenTheStoreIsLoaded) {
  fs::create_directories(data_folder());
  write_file(data_folder() / ".kelvarn.json.tmp-abcd1234", "half a sa");
  write_file(data_folder() / ".kelvarn.json.tmp-notmine!", "another program's");

  Program program;
  program.load();

  EXPECT_EQ(store_files(), std::vector<std::string>{".kelvarn.json.tmp-notmine!"});
}

TEST_F(StoreBridge, SavesByItselfAfterTheLastChange) {
  Program program;
  const Json rid = program.load({{"autoSave", 100}});
  for (int i = 1; i <= 5; ++i) {
    program.value("set", {{"rid", rid}, {"key", "n"}, {"value", i}});
  }
  EXPECT_FALSE(fs::exists(file()));
  ASSERT_TRUE(pump_until([this] { return fs::exists(file()); }, std::chrono::seconds(10)));
  EXPECT_EQ(read_file(file()), "{\n  \"n\": 5\n}");
}

TEST_F(StoreBridge, NeverSavesByItselfWithAutoSaveOffButSavesAtExit) {
  {
    Program program;
    const Json rid = program.load({{"autoSave", false}});
    program.value("set", {{"rid", rid}, {"key", "k"}, {"value", "v"}});
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(file()));
  }
  // The program's exit writes what is still only in memory.
  EXPECT_EQ(read_file(file()), "{\n  \"k\": \"v\"\n}");
}

TEST_F(StoreBridge, RefusalsComeBackInTheReplyFrame) {
  Program program;
  const Json unknown_store = program.post("plugin:store|get", {{"rid", 99}, {"key", "k"}});
  EXPECT_EQ(unknown_store, Json({{"id", unknown_store["id"]},
                                 {"ok", false},
                                 {"error", "No store is open with resource id 99"}}));
}

TEST_F(StoreBridge, PathsThatLeaveTheApplicationDataFolderAreRefused) {
  Program program;
  for (const std::string path :
       {"..\\escape.json", "a\\..\\..\\escape.json", "\\escape.json", "/escape.json",
        "C:escape.json", "C:\\escape.json", "\\\\server\\share\\escape.json"}) {
    const Json frame = program.post("plugin:store|load", {{"path", path}});
    EXPECT_FALSE(frame.value("ok", true)) << path << ": " << frame.dump();
    EXPECT_TRUE(frame.value("error", "").starts_with("The store path must")) << frame.dump();
  }
}

}  // namespace
}  // namespace kelvarn::windows_test
