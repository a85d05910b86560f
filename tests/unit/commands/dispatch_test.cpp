// Routing by name, the window commands and the folder commands, through the dispatcher.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "platform/file_manager.h"
#include "test_support.h"
#include "tests/shared/fake_window.h"

namespace kelvarn {
namespace {

using testing::json_string;
using testing::make_invocation;
using testing::Replies;

// A miss makes dispatch() return false and leaves the invocation as it was: no reply sent, the
// responder unused, the command and arguments unchanged, so the caller can still hand it on. Names
// must match exactly; a changed capital, a missing underscore, a space at either end or a trailing
// newline is enough to miss. Empty services do here, because no command gets to run.
TEST(Dispatch, NamesOutsideTheTableAreLeftUntouched) {
  CommandDispatcher dispatcher(CommandServices{});
  for (const char* name :
       {"", "Path_exists", "PATH_EXISTS", "path_exists ", " path_exists", "pathexists",
        "close_Window", "plugin:store|load", "get_clipboard", "save_text_to_folder\n"}) {
    auto replies = std::make_shared<Replies>();
    Invocation invocation = make_invocation(name, R"({"path":"/"})", replies);
    EXPECT_FALSE(dispatcher.dispatch(invocation)) << name;
    EXPECT_TRUE(replies->received.empty());
    EXPECT_FALSE(invocation.responder.replied());
    EXPECT_EQ(invocation.command, name);
    EXPECT_EQ(invocation.args_json, R"({"path":"/"})");
  }
}

// The length is given because a plain literal would end at the NUL and become "path_exists", which
// is a real command. Its 11 characters, the NUL and the "x" make 13. The lookup therefore has to
// compare the whole string and not stop at the NUL.
TEST(Dispatch, ANameWithANulByteIsNotACommand) {
  CommandDispatcher dispatcher(CommandServices{});
  auto replies = std::make_shared<Replies>();
  Invocation invocation =
      make_invocation(std::string("path_exists\0x", 13), R"({"path":"/"})", replies);
  EXPECT_FALSE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->received.empty());
}

// Collects what the commands hand to the main loop; the test runs it when it chooses.
struct FakeMainLoop {
  std::vector<std::function<void()>> queued;
  // The posted work goes into this object through the captured pointer, so the loop must stay in
  // place and outlive any dispatcher built from these services.
  CommandServices services() {
    CommandServices services;
    services.post_to_main_loop = [this](std::function<void()> work) {
      queued.push_back(std::move(work));
    };
    return services;
  }
  // Runs the work in the order it was posted, then empties the queue so that a second run() does
  // not repeat it.
  void run() {
    for (auto& work : queued) work();
    queued.clear();
  }
};

// One command with the raw argument text it is sent, and the word FakeWindow is expected to record
// in its calls.
struct WindowCase {
  const char* command;
  const char* args;
  const char* call;
};

class WindowCommandTest : public ::testing::TestWithParam<WindowCase> {};

// The page gets its "null" as soon as the work is queued, so the reply says nothing about how the
// window operation went. The order of the checks matters: the window must still be untouched after
// dispatch(), exactly one piece of work must be waiting, and the recorded call may appear after
// run().
TEST_P(WindowCommandTest, ResolvesNullAtOnceAndActsLaterOnTheLoop) {
  const WindowCase& c = GetParam();
  FakeMainLoop loop;
  CommandDispatcher dispatcher(loop.services());
  testing::FakeWindow window;
  auto replies = std::make_shared<Replies>();
  Invocation invocation = make_invocation(c.command, c.args, replies);
  invocation.window = &window;

  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->resolved_with("null"));
  EXPECT_TRUE(window.calls.empty()) << "the window must change only from the main loop";
  // This has to be fatal: with nothing queued, run() would do nothing and the next check would
  // fail for a less obvious reason.
  ASSERT_EQ(loop.queued.size(), 1u);
  loop.run();
  EXPECT_EQ(window.calls, std::vector<std::string>{c.call});
}

// These commands take no arguments, so wrong types, unknown keys and even text that is not JSON
// must not cause a rejection. The {"window":"other"} case shows that the arguments cannot pick a
// window; the one set on the invocation is closed.
INSTANTIATE_TEST_SUITE_P(
    Commands, WindowCommandTest,
    ::testing::Values(WindowCase{"minimize_window", "{}", "minimize"},
                      WindowCase{"minimize_window", R"({"path":5,"x":[1]})", "minimize"},
                      WindowCase{"minimize_window", "definitely not json", "minimize"},
                      WindowCase{"close_window", "{}", "close"},
                      WindowCase{"close_window", R"({"window":"other"})", "close"}));

// The invocation's window is left unset while the loop is present, so the rejection can come from
// the missing window alone. dispatch() still returns true, since that means the name was
// recognised, not that the command succeeded.
TEST(WindowCommands, WithoutAWindowNothingIsPostedAndTheCallRejects) {
  for (const char* command : {"minimize_window", "close_window"}) {
    FakeMainLoop loop;
    CommandDispatcher dispatcher(loop.services());
    auto replies = std::make_shared<Replies>();
    Invocation invocation = make_invocation(command, "{}", replies);

    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_TRUE(replies->rejected_with("The calling web view is not held by a window"));
    EXPECT_TRUE(loop.queued.empty());
  }
}

// With no post_to_main_loop to call, the command must reject. Falling back to calling the window
// directly would break the rule that it changes from the main loop.
TEST(WindowCommands, WithoutAMainLoopTheWindowIsNotTouched) {
  CommandDispatcher dispatcher(CommandServices{});
  testing::FakeWindow window;
  auto replies = std::make_shared<Replies>();
  Invocation invocation = make_invocation("close_window", "{}", replies);
  invocation.window = &window;

  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->rejected_with("The window request cannot be handed to the main loop"));
  EXPECT_TRUE(window.calls.empty());
}

// Records each path it is asked to open and answers with the outcome the test has set, which is
// success unless replaced.
class FakeFileManager final : public FileManager {
 public:
  std::vector<std::string> opened;
  Result<void> outcome = success();
  Result<void> open_folder(const std::string& path) override {
    opened.push_back(path);
    return outcome;
  }
};

// The command does not judge the path: a folder that does not exist, one with spaces and quotes,
// text that looks like a command-line option and the empty string all reach the file manager byte
// for byte. json_string() does the escaping that keeps the quotes valid inside the arguments.
TEST(OpenInExplorer, HandsThePathOverUnchangedAndResolvesNull) {
  FakeFileManager files;
  CommandServices services;
  services.file_manager = &files;
  CommandDispatcher dispatcher(services);
  for (const std::string path :
       {"/no/such/folder", "/tmp/with space/and \"quotes\"", "-rf", "--help", ""}) {
    auto replies = std::make_shared<Replies>();
    Invocation invocation =
        make_invocation("open_in_explorer", R"({"path":)" + json_string(path) + "}", replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_TRUE(replies->resolved_with("null")) << path;
    // The same fake serves all the passes, so the last recorded path is the one from this pass.
    EXPECT_EQ(files.opened.back(), path);
  }
}

// The page sees the file manager's own wording, so adding a prefix such as the command name would
// change what the user reads and fail here.
TEST(OpenInExplorer, PassesTheFileManagersTextOnWithoutPrefix) {
  FakeFileManager files;
  files.outcome = make_error("no program is set up to open folders");
  CommandServices services;
  services.file_manager = &files;
  CommandDispatcher dispatcher(services);
  auto replies = std::make_shared<Replies>();
  Invocation invocation = make_invocation("open_in_explorer", R"({"path":"/tmp"})", replies);

  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->rejected_with("no program is set up to open folders"));
}

// A missing service is answered with a rejection and dispatch() still returns true, so the page is
// not left waiting for a reply.
TEST(OpenInExplorer, WithoutAFileManagerTheCallRejects) {
  CommandDispatcher dispatcher(CommandServices{});
  auto replies = std::make_shared<Replies>();
  Invocation invocation = make_invocation("open_in_explorer", R"({"path":"/tmp"})", replies);
  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->rejected_with("No file manager is available"));
}

TEST(FolderCommands, PathExistsAndCreateFolderPathThroughTheDispatcher) {
  testing::TempFolder folder;
  testing::write_bytes(folder.path() / "file", "x");
  CommandDispatcher dispatcher(CommandServices{});
  // Every call gets its own Replies, so the count of one holds for each command separately. The
  // lambda returns a value, which rules out the fatal ASSERT macros; the empty Reply keeps a
  // missing answer from indexing an empty vector.
  const auto call = [&](const char* command, const std::string& path) {
    auto replies = std::make_shared<Replies>();
    Invocation invocation =
        make_invocation(command, R"({"path":)" + json_string(path) + "}", replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_EQ(replies->received.size(), 1u);
    return replies->received.empty() ? Reply{} : replies->received[0];
  };
  // None of the three levels exists yet, so creating the path must also create its parents.
  const std::string nested = folder.str() + "/a/b/c";

  EXPECT_EQ(call("path_exists", nested).body, "false");
  const Reply created = call("create_folder_path", nested);
  EXPECT_TRUE(created.ok);
  EXPECT_EQ(created.body, "null");
  EXPECT_EQ(call("path_exists", nested).body, "true");
  // A plain file counts as existing too, and the empty path answers false instead of rejecting.
  EXPECT_EQ(call("path_exists", folder.str() + "/file").body, "true");
  EXPECT_EQ(call("path_exists", "").body, "false");

  // A file in the way gives two different errors: as the last part of the path it is "File
  // exists", as a parent of it "Not a directory". The numbers are the Linux errno values EEXIST
  // and ENOTDIR.
  const Reply blocked = call("create_folder_path", folder.str() + "/file");
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.body, "File exists (os error 17)");
  const Reply below_file = call("create_folder_path", folder.str() + "/file/sub");
  EXPECT_FALSE(below_file.ok);
  EXPECT_EQ(below_file.body, "Not a directory (os error 20)");
}

}  // namespace
}  // namespace kelvarn
