#include "shell/plugins/dialog/dialog_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "call_recorder.h"
#include "tests/shared/fake_window.h"

namespace kelvarn {
namespace {

using testing::Answers;
using testing::FakeWindow;
using testing::make_call;

// Calls done() before pick() returns, so the reply is there as soon as the plug-in's invoke() is
// back. Unless a test sets an answer, it reports an empty choice.
class ScriptedPicker : public FilePicker {
 public:
  void pick(PickRequest request,
            std::function<void(Result<std::vector<std::string>>)> done) override {
    requests.push_back(request);
    done(answer);
  }
  std::vector<PickRequest> requests;
  Result<std::vector<std::string>> answer = std::vector<std::string>{};
};

struct DialogTest : ::testing::Test {
  Reply open(const std::string& args) {
    auto answers = std::make_shared<Answers>();
    plugin.invoke("open", make_call("plugin:dialog|open", answers, args, &window));
    EXPECT_EQ(answers->replies.size(), 1u);
    return answers->replies.empty() ? Reply{} : answers->replies[0];
  }
  // The plug-in owns and deletes the picker; this pointer just lets tests reach it. It must be
  // declared before plugin, because members are initialised in declaration order and plugin is
  // built from it.
  ScriptedPicker* picker = new ScriptedPicker;
  DialogPlugin plugin{std::unique_ptr<FilePicker>(picker)};
  FakeWindow window;
};

TEST_F(DialogTest, FolderRequestCarriesTheOptions) {
  open(R"({"options":{"directory":true,"multiple":false,"title":"Link a folder",
           "defaultPath":"/home/u/work"}})");
  ASSERT_EQ(picker->requests.size(), 1u);
  const PickRequest& request = picker->requests[0];
  EXPECT_TRUE(request.directory);
  EXPECT_FALSE(request.multiple);
  EXPECT_EQ(request.title, "Link a folder");
  EXPECT_EQ(request.default_path, std::optional<std::string>("/home/u/work"));
  // The chooser's parent is the window the call came from.
  EXPECT_EQ(request.parent, &window);
}

TEST_F(DialogTest, MissingOptionsMeanAFileWithoutStartFolder) {
  // Leaving options out, passing null and passing an empty object must all mean the same: one
  // file, with no start folder.
  for (const char* args : {"{}", R"({"options":null})", R"({"options":{}})"}) {
    open(args);
  }
  ASSERT_EQ(picker->requests.size(), 3u);
  for (const PickRequest& request : picker->requests) {
    EXPECT_FALSE(request.directory);
    EXPECT_FALSE(request.multiple);
    EXPECT_FALSE(request.default_path.has_value());
  }
}

TEST_F(DialogTest, AnswersNullAPathOrAList) {
  struct Case {
    std::vector<std::string> chosen;
    bool multiple;
    const char* body;
  };
  // An empty choice is null even when several were allowed, not an empty list. Otherwise
  // "multiple" decides between a single string and an array. The folder name with quotes shows
  // that paths are escaped as JSON.
  for (const Case& c : {Case{{}, false, "null"}, Case{{}, true, "null"},
                        Case{{"/home/u/Docs \"2\""}, false, R"("/home/u/Docs \"2\"")"},
                        Case{{"/a", "/b"}, true, R"(["/a","/b"])"}}) {
    picker->answer = c.chosen;
    const Reply reply = open(c.multiple ? R"({"options":{"multiple":true}})" : "{}");
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.body, c.body);
  }
}

TEST_F(DialogTest, PickerFailureRejects) {
  // The picker's message reaches the page unchanged, as a rejection.
  picker->answer = make_error("The chosen path cannot be represented as text");
  const Reply reply = open("{}");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "The chosen path cannot be represented as text");
}

TEST_F(DialogTest, BadArgumentsRejectWithoutOpeningTheChooser) {
  struct Case {
    const char* args;
    const char* error;
  };
  // The error names the innermost part that was wrong: `options` when it is not an object,
  // otherwise the field inside it. Text that is not JSON and JSON that is not an object give the
  // same message.
  for (const Case& c :
       {Case{"not json", "invalid args for command `plugin:dialog|open`: expected a JSON object"},
        Case{"[1]", "invalid args for command `plugin:dialog|open`: expected a JSON object"},
        Case{R"({"options":5})",
             "invalid args `options` for command `plugin:dialog|open`: invalid type: integer "
             "`5`, expected an object"},
        Case{R"({"options":{"directory":"yes"}})",
             "invalid args `directory` for command `plugin:dialog|open`: invalid type: string, "
             "expected a boolean"},
        Case{R"({"options":{"defaultPath":[]}})",
             "invalid args `defaultPath` for command `plugin:dialog|open`: invalid type: "
             "sequence, expected a string"}}) {
    const Reply reply = open(c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.body, c.error);
  }
  // Arguments are fully checked before the picker is called, so a bad call opens nothing.
  EXPECT_TRUE(picker->requests.empty());
}

TEST_F(DialogTest, OtherOperationsAreNotAvailable) {
  auto answers = std::make_shared<Answers>();
  // Invoked directly, so this answer comes from the plug-in and not from the access list's refusal
  // of the same name.
  plugin.invoke("save", make_call("plugin:dialog|save", answers));
  ASSERT_EQ(answers->replies.size(), 1u);
  EXPECT_EQ(answers->replies[0].body, "plugin:dialog|save is not available on this platform");
}

TEST_F(DialogTest, StartScriptRoutesAlertAndConfirmToTheMessageOperations) {
  // The script is searched as text and not run: this shows that both functions and both operation
  // names appear in it, not what happens when a page calls them.
  const std::string script = plugin.init_script();
  EXPECT_NE(script.find("window.alert"), std::string::npos);
  EXPECT_NE(script.find("'plugin:dialog|message'"), std::string::npos);
  EXPECT_NE(script.find("window.confirm"), std::string::npos);
  EXPECT_NE(script.find("'plugin:dialog|confirm'"), std::string::npos);
}

}  // namespace
}  // namespace kelvarn
