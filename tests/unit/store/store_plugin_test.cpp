#include "shell/plugins/store/store_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/plugins/store/daily_copies.h"
#include "tests/unit/atomic_file/file_size_limit.h"
#include "tests/unit/atomic_file/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using kelvarn::Invocation;
using kelvarn::Reply;
using kelvarn::Responder;
using kelvarn::StorePlugin;

using kelvarn::testing::make_temp_folder;
using kelvarn::testing::names_in;
using kelvarn::testing::read_file;

// Built before main runs, and so before any test creates a plug-in. The last test looks for its
// default store below this folder.
const kelvarn::testing::TempDataHome data_home;

// The answer, given on the store's thread, arrives here.
std::future<Reply> call_later(StorePlugin& plugin, const std::string& operation,
                              const std::string& args) {
  auto answer = std::make_shared<std::promise<Reply>>();
  std::future<Reply> reply = answer->get_future();
  Invocation invocation;
  invocation.command = "plugin:store|" + operation;
  invocation.args_json = args;
  invocation.responder = Responder([answer](Reply given) { answer->set_value(std::move(given)); });
  plugin.invoke(operation, std::move(invocation));
  return reply;
}

Reply call(StorePlugin& plugin, const std::string& operation, const std::string& args) {
  std::future<Reply> reply = call_later(plugin, operation, args);
  if (reply.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    return Reply{false, "<no reply>"};
  }
  return reply.get();
}

class StorePluginTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  // Resolves with the value's JSON text, or fails the test.
  std::string ok(const std::string& operation, const std::string& args) {
    const Reply reply = call(plugin_, operation, args);
    // ASSERT cannot be used in a function that returns a value, so after a rejection the test goes
    // on with the error text as its result.
    EXPECT_TRUE(reply.ok) << operation << " " << args << " rejected: " << reply.body;
    return reply.body;
  }

  // The id comes back as JSON text, such as "1", so tests can paste it straight into the arguments
  // of the next call.
  std::string load(const std::string& args = R"({"path":"kelvarn.json"})") {
    return ok("load", args);
  }

  // Declared before the plug-in, which is built with it.
  fs::path folder_ = make_temp_folder("store-plugin");
  StorePlugin plugin_{folder_};
};

// The path is normalised before the lookup, so "./kelvarn.json" finds the open store, and other
// options do not open a second one. The same file name in another folder is a different store.
TEST_F(StorePluginTest, LoadingTheSamePathGivesTheSameStore) {
  const std::string rid = load();
  EXPECT_EQ(load(R"({"path":"./kelvarn.json","options":{"autoSave":false}})"), rid);
  EXPECT_NE(load(R"({"path":"other.json"})"), rid);
  EXPECT_NE(load(R"({"path":"sub/kelvarn.json"})"), rid);
}

TEST_F(StorePluginTest, ReadsTheFileOnlyOncePerProcess) {
  std::ofstream(folder_ / "kelvarn.json") << R"({"appData":{"fontSize":12}})";
  const std::string rid = load();
  // Changes the file behind the store's back: a second load must still give the 12 held in memory,
  // or unsaved changes could be lost the same way.
  std::ofstream(folder_ / "kelvarn.json") << R"({"appData":{"fontSize":17}})";

  EXPECT_EQ(load(), rid);
  EXPECT_EQ(ok("get", R"({"rid":)" + rid + R"(,"key":"appData"})"), R"({"fontSize":12})");
}

TEST_F(StorePluginTest, AnswersEveryOperationFromMemory) {
  const std::string rid = load(R"({"path":"kelvarn.json","options":{"defaults":{"d":1}}})");
  // Adds the id and the closing brace, so the argument starts with a comma or is empty: args("")
  // gives {"rid":1} when the id is 1.
  const auto args = [&rid](const std::string& rest) { return "{\"rid\":" + rid + rest + "}"; };

  EXPECT_EQ(ok("get", args(R"(,"key":"missing")")), "null");
  EXPECT_EQ(ok("set", args(R"(,"key":"appData","value":{"tasks":[],"fontSize":13.0})")), "null");
  EXPECT_EQ(ok("get", args(R"(,"key":"appData")")), R"({"fontSize":13,"tasks":[]})");
  EXPECT_EQ(ok("has", args(R"(,"key":"appData")")), "true");
  EXPECT_EQ(ok("has", args(R"(,"key":"nope")")), "false");
  EXPECT_EQ(ok("keys", args("")), R"(["appData","d"])");
  EXPECT_EQ(ok("values", args("")), R"([{"fontSize":13,"tasks":[]},1])");
  EXPECT_EQ(ok("entries", args("")), R"([["appData",{"fontSize":13,"tasks":[]}],["d",1]])");
  EXPECT_EQ(ok("length", args("")), "2");
  EXPECT_EQ(ok("delete", args(R"(,"key":"appData")")), "true");
  EXPECT_EQ(ok("delete", args(R"(,"key":"appData")")), "false");
  // clear drops the defaults along with the rest, hence length 0, while reset brings them back,
  // hence only "d" afterwards.
  EXPECT_EQ(ok("clear", args("")), "null");
  EXPECT_EQ(ok("length", args("")), "0");
  EXPECT_EQ(ok("reset", args("")), "null");
  EXPECT_EQ(ok("entries", args("")), R"([["d",1]])");
  EXPECT_FALSE(fs::exists(folder_ / "kelvarn.json"));  // nothing saves by itself
}

// The merge works on whole top-level members: appData comes from the file although the default has
// an empty one, and theme is filled in because the file lacks it.
TEST_F(StorePluginTest, DefaultsLieUnderTheFileContent) {
  std::ofstream(folder_ / "kelvarn.json") << R"({"appData":{"fontSize":12}})";
  const std::string rid =
      load(R"({"path":"kelvarn.json","options":{"defaults":{"appData":{},"theme":"dark"}}})");
  EXPECT_EQ(ok("entries", "{\"rid\":" + rid + "}"),
            R"([["appData",{"fontSize":12}],["theme","dark"]])");
}

struct Refusal {
  const char* name;
  const char* operation;
  const char* args;
  const char* error;
};

class StorePluginRefusals : public StorePluginTest,
                            public ::testing::WithParamInterface<Refusal> {};

TEST_P(StorePluginRefusals, RejectsWithAClearText) {
  // The fixture builds a new plug-in for each test, so ids start over and the table can name id 1
  // directly.
  load();  // resource id 1
  const Reply reply = call(plugin_, GetParam().operation, GetParam().args);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, GetParam().error);
  // A refused call must leave no file or folder behind, and neither does the load before it.
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePluginRefusals,
    ::testing::Values(
        Refusal{"unknown_operation", "frobnicate", "{}", "Unknown store operation: frobnicate"},
        Refusal{"args_not_json", "get", "{rid:1}",
                "Invalid arguments for store get: The arguments are not valid JSON"},
        Refusal{"args_not_object", "get", "[1]",
                "Invalid arguments for store get: The arguments must be a JSON object"},
        Refusal{"missing_rid", "get", R"({"key":"a"})", "Missing argument: rid"},
        Refusal{"string_rid", "get", R"({"rid":"1","key":"a"})",
                "rid must be a resource id (a whole number)"},
        Refusal{"negative_rid", "get", R"({"rid":-1,"key":"a"})",
                "rid must be a resource id (a whole number)"},
        Refusal{"fractional_rid", "get", R"({"rid":1.5,"key":"a"})",
                "rid must be a resource id (a whole number)"},
        Refusal{"unknown_rid", "get", R"({"rid":99,"key":"a"})",
                "No store is open with resource id 99"},
        Refusal{"huge_rid", "save", R"({"rid":123456789012})",
                "No store is open with resource id 123456789012"},
        Refusal{"missing_key", "get", R"({"rid":1})", "Missing argument: key"},
        Refusal{"number_key", "has", R"({"rid":1,"key":7})", "key must be a string"},
        Refusal{"missing_value", "set", R"({"rid":1,"key":"a"})", "Missing argument: value"},
        Refusal{"missing_path", "load", "{}", "Missing argument: path"},
        Refusal{"number_path", "load", R"({"path":1})", "path must be a string"},
        Refusal{"empty_path", "load", R"({"path":""})", "The store path is empty"},
        Refusal{"absolute_path", "load", R"({"path":"/etc/passwd"})",
                "The store path must be relative to the application data folder: /etc/passwd"},
        Refusal{"parent_path", "load", R"({"path":"../kelvarn.json"})",
                "The store path must not contain \"..\": ../kelvarn.json"},
        Refusal{"inner_parent_path", "load", R"({"path":"a/../../b.json"})",
                "The store path must not contain \"..\": a/../../b.json"},
        Refusal{"folder_path", "load", R"({"path":"sub/"})", "The store path names no file: sub/"},
        Refusal{"dot_path", "load", R"({"path":"."})", "The store path names no file: ."},
        Refusal{"nul_path", "load", R"({"path":"a\u0000b"})", "The store path contains a NUL"},
        Refusal{"options_not_object", "load", R"({"path":"x.json","options":true})",
                "options must be an object"},
        Refusal{"defaults_not_object", "load", R"({"path":"x.json","options":{"defaults":[1]}})",
                "defaults must be an object"},
        Refusal{"auto_save_string", "load", R"({"path":"x.json","options":{"autoSave":"yes"}})",
                "autoSave must be a boolean or a number"},
        Refusal{"auto_save_negative", "load", R"({"path":"x.json","options":{"autoSave":-5}})",
                "autoSave must be a delay from 0 to 86400000 milliseconds"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StorePluginTest, RefusesAValueNestedTooDeep) {
  const std::string rid = load();
  // 100000 open brackets must be refused while the arguments are parsed, so set is never carried
  // out and the length stays 0.
  const std::string deep(100000, '[');
  const Reply reply =
      call(plugin_, "set", "{\"rid\":" + rid + ",\"key\":\"k\",\"value\":" + deep + "}");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Invalid arguments for store set: The arguments are not valid JSON");
  EXPECT_EQ(ok("length", "{\"rid\":" + rid + "}"), "0");
}

TEST_F(StorePluginTest, SavesTheWholeStoreInTheFileFormForTheOwnerOnly) {
  std::ofstream(folder_ / "kelvarn.json") << R"({"zExtra":{"y":1,"x":[]},"appData":{}})";
  const std::string rid = load();
  ok("set",
     "{\"rid\":" + rid +
         R"(,"key":"appData","value":{"scratchpad":"h\u00e9\n","sectionHeights":[33.5,41,25.5]}})");

  EXPECT_EQ(ok("save", "{\"rid\":" + rid + "}"), "null");

  EXPECT_EQ(read_file(folder_ / "kelvarn.json"),
            "{\n"
            "  \"appData\": {\n"
            "    \"scratchpad\": \"h\xC3\xA9\\n\",\n"
            "    \"sectionHeights\": [\n"
            "      33.5,\n"
            "      41,\n"
            "      25.5\n"
            "    ]\n"
            "  },\n"
            "  \"zExtra\": {\n"
            "    \"x\": [],\n"
            "    \"y\": 1\n"
            "  }\n"
            "}");
  struct stat info {};
  ASSERT_EQ(::stat((folder_ / "kelvarn.json").c_str(), &info), 0);
  // The mask 07777 takes in the set-id and sticky bits too, so none of them may be set.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // Beside it only the day's copy of the file it replaced.
  const std::string day_copy = "kelvarn.json." + kelvarn::store::local_day(std::time(nullptr));
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{"kelvarn.json", day_copy}));
  // The copy has the old file's bytes with zExtra still first, not the sorted and indented form
  // that a save writes.
  EXPECT_EQ(read_file(folder_ / day_copy), R"({"zExtra":{"y":1,"x":[]},"appData":{}})");
}

TEST_F(StorePluginTest, CreatesMissingFoldersWhenSaving) {
  const std::string rid = load(R"({"path":"a/b/store.json"})");
  ok("save", "{\"rid\":" + rid + "}");
  EXPECT_EQ(read_file(folder_ / "a" / "b" / "store.json"), "{}");
}

// "blocked" is a plain file, so no folder can be made or entered there, and Linux reports error
// 20. Loading still works, since a file that cannot be reached only means an empty store.
TEST_F(StorePluginTest, ASaveThatFailsRejectsWithTheSystemText) {
  std::ofstream(folder_ / "blocked") << "a file where a folder should be";
  const std::string rid = load(R"({"path":"blocked/kelvarn.json"})");
  const Reply reply = call(plugin_, "save", "{\"rid\":" + rid + "}");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Not a directory (os error 20)");
}

// Large enough to reach the file in several pieces; a disk that fills up half-way must leave the
// previous file whole.
TEST_F(StorePluginTest, ALargeSaveIsWrittenWholeAndAFailedOneKeepsTheLastFile) {
  const std::string rid = load();
  // The value is 1 MiB of one letter, so a file mixed from an old and a new save would differ from
  // either expected text.
  const auto set_text = [&](char letter) {
    ok("set", "{\"rid\":" + rid + R"(,"key":"k","value":")" + std::string(1 << 20, letter) + "\"}");
  };
  const auto file_with = [](char letter) {
    return "{\n  \"k\": \"" + std::string(1 << 20, letter) + "\"\n}";
  };
  set_text('x');
  ok("save", "{\"rid\":" + rid + "}");
  ASSERT_EQ(read_file(folder_ / "kelvarn.json"), file_with('x'));

  set_text('y');
  Reply reply;
  {
    // 300 KiB is less than a third of the text, so writing gets well under way before it fails.
    // The inner block ends the limit before the files are checked and the save is tried again.
    const kelvarn::testing::FileSizeLimit limit(300 * 1024);
    ASSERT_TRUE(limit.active());
    reply = call(plugin_, "save", "{\"rid\":" + rid + "}");
  }

  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "File too large (os error 27)");
  EXPECT_EQ(read_file(folder_ / "kelvarn.json"), file_with('x'));
  // Neither a partial temporary file nor a copy of the day may remain from the failed save.
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
  // The failure must not spoil the store in memory: the same content can be saved once there is
  // room.
  ok("save", "{\"rid\":" + rid + "}");
  EXPECT_EQ(read_file(folder_ / "kelvarn.json"), file_with('y'));
}

// Damaged text loads as an empty store, so the first save would wipe out the only record of the
// old state. The file is therefore kept under a "corrupt" name first.
TEST_F(StorePluginTest, KeepsADamagedFileBeforeTheFirstSaveReplacesIt) {
  const std::string damaged = "{\"appData\": {\"tasks\": [ oops";
  std::ofstream(folder_ / "kelvarn.json") << damaged;
  const std::string rid = load();
  EXPECT_EQ(ok("keys", "{\"rid\":" + rid + "}"), "[]");
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});  // loading moves nothing

  ok("set", "{\"rid\":" + rid + R"(,"key":"appData","value":{"fontSize":14}})");
  ok("save", "{\"rid\":" + rid + "}");
  // A second save finds a sound file and must not add another copy; exactly two names are expected
  // below.
  ok("save", "{\"rid\":" + rid + "}");

  const auto names = names_in(folder_);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "kelvarn.json");
  EXPECT_EQ(names[1].rfind("kelvarn.json.corrupt-", 0), 0u) << names[1];
  EXPECT_EQ(read_file(folder_ / names[1]), damaged);
  EXPECT_EQ(read_file(folder_ / "kelvarn.json"),
            "{\n  \"appData\": {\n    \"fontSize\": 14\n  }\n}");
}

// Reports a failed stat but still returns, in which case the zeroed struct gives mode 0.
mode_t mode_of(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 07777;
}

TEST_F(StorePluginTest, ADamagedFileIsKeptForTheOwnerOnly) {
  std::ofstream(folder_ / "kelvarn.json") << "{ oops";
  // Opens the damaged file to others, to show that the kept copy is narrowed to 0600.
  fs::permissions(folder_ / "kelvarn.json", fs::perms(0644));
  const std::string rid = load();
  ok("save", "{\"rid\":" + rid + "}");
  const auto names = names_in(folder_);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(mode_of(folder_ / names[1]), 0600u) << names[1];
}

// Copies left by earlier starts, older than any made now.
void write_old_copies(const fs::path& folder, const std::string& label, int count) {
  // The day is a single digit added to "2020010", so count must not exceed 9. Copy 0 is dated
  // 20200101 and is the oldest.
  for (int i = 0; i < count; ++i) {
    std::ofstream(folder /
                  ("kelvarn.json." + label + "-2020010" + std::to_string(i + 1) + "T000000Z"))
        << "old " << i;
  }
}

// Keeps the order of names_in. The tests take front() as the oldest copy and back() as the newest,
// so they rely on sorted names; the time stamps in them sort as text.
std::vector<std::string> names_with(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : names_in(folder)) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// Five old copies and the new one make six, one more than may stay, so the one dated 20200101
// goes.
TEST_F(StorePluginTest, OnlyTheNewestDamagedCopiesStay) {
  write_old_copies(folder_, "corrupt", 5);
  std::ofstream(folder_ / "kelvarn.json") << "{ oops";
  const std::string rid = load();
  ok("save", "{\"rid\":" + rid + "}");

  const auto kept = names_with(folder_, "kelvarn.json.corrupt-");
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept.front(), "kelvarn.json.corrupt-20200102T000000Z");  // the oldest one went
  EXPECT_EQ(read_file(folder_ / kept.back()), "{ oops");
}

TEST_F(StorePluginTest, KeepsAMemberAsItWasBeforeARepairBesideTheFile) {
  const std::string original = R"({"appData":{"tasks":[{"id":5}],"scratchpad":"secret"},"x":1})";
  std::ofstream(folder_ / "kelvarn.json") << original;
  const std::string rid = load();
  // Has to come before the set below, which replaces the member in memory. The reply is the file
  // name of the copy as a JSON string, quotes included.
  const std::string kept_name =
      ok("keep_before_repair", "{\"rid\":" + rid + R"(,"key":"appData"})");
  ok("set", "{\"rid\":" + rid + R"(,"key":"appData","value":{"tasks":[]}})");
  ok("save", "{\"rid\":" + rid + "}");

  const auto kept = names_with(folder_, "kelvarn.json.before-repair-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept_name, "\"" + kept[0] + "\"");
  EXPECT_EQ(mode_of(folder_ / kept[0]), 0600u);
  // The copy holds just the named member under its key, in the store file form; "x" is not part of
  // it.
  EXPECT_EQ(read_file(folder_ / kept[0]),
            "{\n  \"appData\": {\n    \"scratchpad\": \"secret\",\n    \"tasks\": [\n      {\n"
            "        \"id\": 5\n      }\n    ]\n  }\n}");
  EXPECT_EQ(read_file(folder_ / "kelvarn.json"),
            "{\n  \"appData\": {\n    \"tasks\": []\n  },\n  \"x\": 1\n}");
}

// Three old copies and four new ones make seven. Five stay, so those dated 20200101 and 20200102
// go and 20200103 is the oldest left.
TEST_F(StorePluginTest, OnlyTheNewestCopiesBeforeARepairStay) {
  write_old_copies(folder_, "before-repair", 3);
  const std::string rid = load();
  std::vector<std::string> made;
  // Nothing is saved in this loop, so each copy has to come from memory. The four are made in
  // quick succession and still need names of their own, or a later one would overwrite an earlier
  // one.
  for (int i = 0; i < 4; ++i) {
    ok("set", "{\"rid\":" + rid + R"(,"key":"appData","value":)" + std::to_string(i) + "}");
    made.push_back(ok("keep_before_repair", "{\"rid\":" + rid + R"(,"key":"appData"})"));
  }
  const auto kept = names_with(folder_, "kelvarn.json.before-repair-");
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept.front(), "kelvarn.json.before-repair-20200103T000000Z");
  // All four made now stay, each with its own content, none replaced by a later one.
  for (int i = 0; i < 4; ++i) {
    const std::string name = made[static_cast<std::size_t>(i)];
    // Two characters are just the quotes. Stopping here also keeps size() - 2 below from wrapping
    // around on a shorter reply.
    ASSERT_GT(name.size(), 2u);
    // Strips the quotes of the JSON string to get the plain file name.
    EXPECT_EQ(read_file(folder_ / name.substr(1, name.size() - 2)),
              "{\n  \"appData\": " + std::to_string(i) + "\n}");
  }
}

TEST_F(StorePluginTest, KeepingAMemberThatIsNotThereFails) {
  const std::string rid = load();
  const Reply reply =
      call(plugin_, "keep_before_repair", "{\"rid\":" + rid + R"(,"key":"appData"})");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Nothing is stored under \"appData\"");
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
}

// An empty file has nothing to lose, so saving over it makes neither a damaged copy nor a copy of
// the day.
TEST_F(StorePluginTest, AnEmptyFileNeedsNoKeeping) {
  std::ofstream(folder_ / "kelvarn.json") << "";
  const std::string rid = load();
  ok("save", "{\"rid\":" + rid + "}");
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"kelvarn.json"});
}

TEST_F(StorePluginTest, OnExitWritesEveryOpenStoreAndIgnoresFailures) {
  std::ofstream(folder_ / "blocked") << "x";
  const std::string first = load(R"({"path":"one.json"})");
  // Opened between the two good stores: its failure to save must not stop the others from being
  // written.
  const std::string broken = load(R"({"path":"blocked/two.json"})");
  const std::string last = load(R"({"path":"three.json"})");
  ok("set", "{\"rid\":" + first + R"(,"key":"k","value":1})");
  ok("set", "{\"rid\":" + broken + R"(,"key":"k","value":2})");
  ok("set", "{\"rid\":" + last + R"(,"key":"k","value":3})");

  plugin_.on_exit();

  EXPECT_EQ(read_file(folder_ / "one.json"), "{\n  \"k\": 1\n}");
  EXPECT_EQ(read_file(folder_ / "three.json"), "{\n  \"k\": 3\n}");
}

// Parsing and writing a big store take seconds: done where the call came in, they held the
// panel's main loop that long at each change.
TEST_F(StorePluginTest, AnswersFromAThreadOfItsOwn) {
  const std::string rid = load();
  std::promise<std::thread::id> answered_on;
  Invocation invocation;
  invocation.command = "plugin:store|set";
  invocation.args_json = "{\"rid\":" + rid + R"(,"key":"k","value":[1,2,3]})";
  invocation.responder =
      Responder([&answered_on](Reply) { answered_on.set_value(std::this_thread::get_id()); });
  plugin_.invoke("set", std::move(invocation));
  EXPECT_NE(answered_on.get_future().get(), std::this_thread::get_id());
}

TEST_F(StorePluginTest, RunsTheCallsInTheOrderTheyCame) {
  const std::string rid = load();
  const auto args = [&rid](const std::string& rest) { return "{\"rid\":" + rid + rest + "}"; };
  std::vector<std::future<Reply>> replies;
  replies.push_back(call_later(plugin_, "set",
                               args(R"(,"key":"k","value":")" + std::string(1 << 22, 'x') + "\"")));
  replies.push_back(call_later(plugin_, "set", args(R"(,"key":"k","value":"second")")));
  replies.push_back(call_later(plugin_, "get", args(R"(,"key":"k")")));
  replies.push_back(call_later(plugin_, "delete", args(R"(,"key":"k")")));
  replies.push_back(call_later(plugin_, "has", args(R"(,"key":"k")")));
  std::vector<std::string> bodies;
  for (auto& reply : replies) bodies.push_back(reply.get().body);
  EXPECT_EQ(bodies, (std::vector<std::string>{"null", "null", "\"second\"", "true", "false"}));
}

// The window closes right after the last change: the exit's save must hold it.
TEST_F(StorePluginTest, OnExitSavesTheChangesNotYetAnswered) {
  const std::string rid = load();
  std::future<Reply> set =
      call_later(plugin_, "set",
                 "{\"rid\":" + rid + R"(,"key":"k","value":")" + std::string(1 << 22, 'z') + "\"}");
  plugin_.on_exit();
  EXPECT_EQ(set.get().body, "null");
  EXPECT_EQ(read_file(folder_ / "kelvarn.json"),
            "{\n  \"k\": \"" + std::string(1 << 22, 'z') + "\"\n}");
}

// Waits, for a bounded while, until the file appears.
bool wait_until_exists(const fs::path& file) {
  for (int i = 0; i < 2000 && !fs::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return fs::exists(file);
}

TEST_F(StorePluginTest, SavesByItselfWhenAskedTo) {
  const std::string rid = load(R"({"path":"auto.json","options":{"autoSave":0}})");
  ok("set", "{\"rid\":" + rid + R"(,"key":"k","value":"v"})");
  ASSERT_TRUE(wait_until_exists(folder_ / "auto.json"));
  EXPECT_EQ(read_file(folder_ / "auto.json"), "{\n  \"k\": \"v\"\n}");
}

TEST_F(StorePluginTest, NeverSavesByItselfWithAutoSaveOff) {
  const std::string manual = load(R"({"path":"manual.json","options":{"autoSave":false}})");
  const std::string automatic = load(R"({"path":"auto.json","options":{"autoSave":0}})");
  ok("set", "{\"rid\":" + manual + R"(,"key":"k","value":"v"})");
  ok("set", "{\"rid\":" + automatic + R"(,"key":"k","value":"v"})");
  // The automatic save of the other store ran after the change to this one.
  ASSERT_TRUE(wait_until_exists(folder_ / "auto.json"));
  EXPECT_EQ(ok("length", "{\"rid\":" + manual + "}"), "1");
  EXPECT_FALSE(fs::exists(folder_ / "manual.json"));
}

// Uses a plain TEST because the fixture passes a folder to the plug-in, while here it must find
// the default one. That is the folder com.kelvarn.app below the data home, which the save creates
// if needed.
TEST(StorePluginDefaultFolder, KeepsStoresInTheApplicationDataFolder) {
  StorePlugin plugin;
  const Reply loaded = call(plugin, "load", R"({"path":"kelvarn.json"})");
  ASSERT_TRUE(loaded.ok) << loaded.body;
  const Reply saved = call(plugin, "save", "{\"rid\":" + loaded.body + "}");
  ASSERT_TRUE(saved.ok) << saved.body;
  EXPECT_EQ(read_file(data_home.folder / "com.kelvarn.app" / "kelvarn.json"), "{}");
}

}  // namespace
