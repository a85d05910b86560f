// The saves that never replace a file unasked, through the dispatcher, against real folders and
// the real freedesktop Trash (a home trash in a temporary data folder).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "test_support.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using testing::json_string;
using testing::make_invocation;
using testing::read_bytes;
using testing::Replies;
using testing::TempFolder;
using testing::write_bytes;

// "old" and "new" in base64, so that image saves are told apart by their bytes.
constexpr const char* kNewImage = "bmV3";

class ExclusiveSaveTest : public ::testing::Test {
 protected:
  // GLib reads the data folder once per process: it is set before the first trash.
  static void SetUpTestSuite() {
    data_home_ = new TempFolder;
    setenv("XDG_DATA_HOME", data_home_->str().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete data_home_;
    data_home_ = nullptr;
  }

  // The freedesktop home trash is the folder "Trash" inside XDG_DATA_HOME, with the files under
  // "files" and their records under "info".
  static fs::path trash() { return data_home_->path() / "Trash"; }

  // The answer with its undo's number, which counts up through the run, written as N.
  static std::string any_undo_number(const std::string& body) {
    return std::regex_replace(body, std::regex(R"("undo":[1-9][0-9]*)"), R"("undo":N)");
  }

  static std::string undo_number(const std::string& body) {
    std::smatch found;
    return std::regex_search(body, found, std::regex(R"("undo":([1-9][0-9]*))")) ? found[1].str()
                                                                                 : "0";
  }

  Reply undo(const std::string& number) {
    CommandDispatcher dispatcher(CommandServices{});
    auto replies = std::make_shared<Replies>();
    Invocation invocation = make_invocation("undo_replace", R"({"id":)" + number + "}", replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_EQ(replies->received.size(), 1u);
    return replies->received.empty() ? Reply{} : replies->received[0];
  }

  static std::vector<std::string> trash_names() {
    std::vector<std::string> names;
    for (const char* part : {"files", "info"}) {
      if (!fs::exists(trash() / part)) continue;
      for (const auto& entry : fs::directory_iterator(trash() / part)) {
        names.push_back(std::string(part) + "/" + entry.path().filename().string());
      }
    }
    return sorted(names);
  }

  // Sorting a copy makes the comparison independent of the order in which the folder is listed.
  static std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  // Sends one exclusive save and returns its single reply. The image command takes its data as
  // "base64Data", the text command as "content", so the key follows the command name. An empty
  // folder argument stands for the fixture's own folder. As the method returns a value it cannot
  // use ASSERT; a missing reply becomes an empty Reply.
  Reply save(const std::string& command, const std::string& filename, const std::string& data,
             const std::string& on_existing, const std::string& folder = {}) {
    CommandDispatcher dispatcher(CommandServices{});
    auto replies = std::make_shared<Replies>();
    const std::string data_key = command == "save_image_exclusive" ? "base64Data" : "content";
    const std::string args =
        R"({"folderPath":)" + json_string(folder.empty() ? folder_.str() : folder) +
        R"(,"filename":)" + json_string(filename) + R"(,")" + data_key + R"(":)" +
        json_string(data) + R"(,"onExisting":)" + json_string(on_existing) + "}";
    Invocation invocation = make_invocation(command, args, replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_EQ(replies->received.size(), 1u);
    return replies->received.empty() ? Reply{} : replies->received[0];
  }

  static inline TempFolder* data_home_ = nullptr;
  TempFolder folder_;
};

struct ChoiceCase {
  std::string on_existing;
  std::string answer;
  std::vector<std::string> files;  // in the folder afterwards
  std::string old_bytes_in;        // where "old" is now: a file in the folder, or "Trash"
};

class ExistingNameTest : public ExclusiveSaveTest,
                         public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ExistingNameTest, DoesWhatWasChosenAndNothingElse) {
  const ChoiceCase& c = GetParam();
  write_bytes(folder_.path() / "shot.png", "old");
  const Reply reply = save("save_image_exclusive", "shot", kNewImage, c.on_existing);
  ASSERT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(any_undo_number(reply.body), c.answer);
  EXPECT_EQ(sorted(folder_.entries()), c.files);
  if (c.old_bytes_in == "Trash") {
    EXPECT_EQ(read_bytes(folder_.path() / "shot.png"), "new");
  } else {
    EXPECT_EQ(read_bytes(folder_.path() / c.old_bytes_in), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ExistingNameTest,
    ::testing::Values(
        ChoiceCase{"ask", R"({"exists":true,"canTrash":true})", {"shot.png"}, "shot.png"},
        ChoiceCase{
            "keepBoth", R"({"saved":"shot (2).png"})", {"shot (2).png", "shot.png"}, "shot.png"},
        ChoiceCase{"replace", R"({"saved":"shot.png","undo":N})", {"shot.png"}, "Trash"}));

// Replacing must be undoable: the old bytes have to be in the Trash together with the record that
// a file manager needs to restore them.
TEST_F(ExclusiveSaveTest, ReplaceMovesTheOldFileToTheTrashWithItsRecord) {
  write_bytes(folder_.path() / "minutes.txt", "old minutes");
  const Reply reply = save("save_text_exclusive", "minutes", "new minutes", "replace");
  ASSERT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(read_bytes(folder_.path() / "minutes.txt"), "new minutes");

  bool found = false;
  for (const auto& entry : fs::directory_iterator(trash() / "files")) {
    // The file is found by its contents, because the Trash may store it under another name when
    // that name is taken, and other tests leave files here as well.
    if (read_bytes(entry.path()) != "old minutes") continue;
    found = true;
    // The record's name is the whole stored name plus the suffix, so "minutes.txt" has
    // "minutes.txt.trashinfo".
    const fs::path info = trash() / "info" / (entry.path().filename().string() + ".trashinfo");
    const std::string record = read_bytes(info);
    EXPECT_NE(record.find("[Trash Info]"), std::string::npos) << record;
    EXPECT_NE(record.find("minutes.txt"), std::string::npos) << record;
  }
  EXPECT_TRUE(found) << "the old file is not in the Trash";
}

// The old file comes back from the Trash under its name, the new one is put aside under the
// next free name, and the Trash is as it was; once.
TEST_F(ExclusiveSaveTest, AReplaceIsUndoneOnce) {
  const std::vector<std::string> trash_before = trash_names();
  write_bytes(folder_.path() / "plan.txt", "old plan");
  const Reply saved = save("save_text_exclusive", "plan", "new plan", "replace");
  ASSERT_TRUE(saved.ok) << saved.body;
  ASSERT_NE(trash_names(), trash_before);

  const Reply undone = undo(undo_number(saved.body));
  ASSERT_TRUE(undone.ok) << undone.body;
  EXPECT_EQ(undone.body, R"({"restored":"plan.txt","aside":"plan (2).txt"})");
  EXPECT_EQ(sorted(folder_.entries()), (std::vector<std::string>{"plan (2).txt", "plan.txt"}));
  EXPECT_EQ(read_bytes(folder_.path() / "plan.txt"), "old plan");
  EXPECT_EQ(read_bytes(folder_.path() / "plan (2).txt"), "new plan");
  EXPECT_EQ(trash_names(), trash_before);

  const Reply again = undo(undo_number(saved.body));
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.body, "Nothing to undo");
  EXPECT_EQ(read_bytes(folder_.path() / "plan.txt"), "old plan");
}

// What has changed since the save is never moved: the undo is refused and everything stays.
TEST_F(ExclusiveSaveTest, AnUndoLeavesWhatChangedSinceAlone) {
  write_bytes(folder_.path() / "a.txt", "old a");
  write_bytes(folder_.path() / "b.txt", "old b");
  const Reply saved_a = save("save_text_exclusive", "a", "new a", "replace");
  const Reply saved_b = save("save_text_exclusive", "b", "new b", "replace");
  ASSERT_TRUE(saved_a.ok && saved_b.ok) << saved_a.body << saved_b.body;
  // Another program writes a file of its own in place of the new a; the old b leaves the Trash.
  fs::remove(folder_.path() / "a.txt");
  write_bytes(folder_.path() / "a.txt", "someone else's a");
  const std::vector<std::string> in_trash = trash_names();
  for (const std::string& name : in_trash) {
    if (name.starts_with("files/b.txt")) fs::remove(trash() / name);
  }
  const std::vector<std::string> trash_before = trash_names();

  const Reply undo_a = undo(undo_number(saved_a.body));
  EXPECT_FALSE(undo_a.ok);
  EXPECT_EQ(undo_a.body, "Not undone: a.txt has changed since");
  const Reply undo_b = undo(undo_number(saved_b.body));
  EXPECT_FALSE(undo_b.ok);
  EXPECT_EQ(undo_b.body, "Not undone: the old b.txt is no longer in the Trash");
  EXPECT_EQ(sorted(folder_.entries()), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(read_bytes(folder_.path() / "a.txt"), "someone else's a");
  EXPECT_EQ(read_bytes(folder_.path() / "b.txt"), "new b");
  EXPECT_EQ(trash_names(), trash_before);
}

TEST_F(ExclusiveSaveTest, AnUndoNeedsTheNumberOfAReplace) {
  const Reply kept = save("save_text_exclusive", "free", "text", "replace");
  EXPECT_EQ(kept.body, R"({"saved":"free.txt"})") << "nothing was replaced, nothing to undo";
  for (const char* number : {"0", "-1", "999999"}) {
    const Reply reply = undo(number);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.body, "Nothing to undo") << number;
  }
  EXPECT_EQ(undo("\"1\"").body,
            "invalid args `id` for command `undo_replace`: invalid type: string, expected an "
            "integer");
}

// The choice matters only when the name is taken. Putting the choice into the file name keeps the
// three saves from colliding with one another.
TEST_F(ExclusiveSaveTest, AFreeNameIsWrittenWhateverTheChoice) {
  for (const std::string choice : {"ask", "keepBoth", "replace"}) {
    const Reply reply = save("save_text_exclusive", "note-" + choice, "text", choice);
    EXPECT_EQ(reply.body, R"({"saved":"note-)" + choice + R"(.txt"})");
  }
  EXPECT_EQ(sorted(folder_.entries()),
            (std::vector<std::string>{"note-ask.txt", "note-keepBoth.txt", "note-replace.txt"}));
}

// "ask" reports a folder of that name as an ordinary clash, but "replace" refuses to move it,
// since that would take everything inside along. The final listing also shows that no numbered
// copy was written instead.
TEST_F(ExclusiveSaveTest, ReplaceLeavesAFolderOfThatNameAlone) {
  fs::create_directory(folder_.path() / "album.png");
  write_bytes(folder_.path() / "album.png" / "inside", "kept");
  EXPECT_EQ(save("save_image_exclusive", "album", kNewImage, "ask").body,
            R"({"exists":true,"canTrash":true})");
  const Reply reply = save("save_image_exclusive", "album", kNewImage, "replace");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Write failed: the name belongs to something other than a file");
  EXPECT_EQ(read_bytes(folder_.path() / "album.png" / "inside"), "kept");
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{"album.png"});
}

// Writing through the link would overwrite a file in another folder. The link itself has to go
// first, so that the name then belongs to a new regular file and the target keeps its bytes.
TEST_F(ExclusiveSaveTest, ReplacePutsALinkAsideNotWhatItPointsTo) {
  TempFolder elsewhere;
  write_bytes(elsewhere.path() / "target.txt", "someone else's");
  fs::create_symlink(elsewhere.path() / "target.txt", folder_.path() / "link.txt");
  ASSERT_TRUE(save("save_text_exclusive", "link", "mine", "replace").ok);
  EXPECT_FALSE(fs::is_symlink(folder_.path() / "link.txt"));
  EXPECT_EQ(read_bytes(folder_.path() / "link.txt"), "mine");
  EXPECT_EQ(read_bytes(elsewhere.path() / "target.txt"), "someone else's");
}

// One refused save: the arguments to send, a suffix appended to the fixture folder's path, and the
// exact error expected.
struct HostileCase {
  std::string command;
  std::string filename;
  std::string data;
  std::string on_existing;
  std::string folder_suffix;
  std::string error;
};

class HostileArgumentsTest : public ExclusiveSaveTest,
                             public ::testing::WithParamInterface<HostileCase> {};

// "keep.png" is there beforehand so that a refusal coming too late would show, either as changed
// bytes or as a file missing from the listing.
TEST_P(HostileArgumentsTest, AreRefusedAndWriteNothing) {
  const HostileCase& c = GetParam();
  write_bytes(folder_.path() / "keep.png", "old");
  const Reply reply =
      save(c.command, c.filename, c.data, c.on_existing, folder_.str() + c.folder_suffix);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, c.error);
  EXPECT_EQ(folder_.entries(), std::vector<std::string>{"keep.png"});
  EXPECT_EQ(read_bytes(folder_.path() / "keep.png"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, HostileArgumentsTest,
    ::testing::Values(HostileCase{"save_image_exclusive", "keep", kNewImage, "overwrite", "",
                                  R"(onExisting must be "ask", "keepBoth" or "replace")"},
                      HostileCase{"save_image_exclusive", "keep", kNewImage, "", "",
                                  R"(onExisting must be "ask", "keepBoth" or "replace")"},
                      HostileCase{"save_image_exclusive", "../keep", kNewImage, "replace", "",
                                  "Write failed: the file name must not contain a path separator"},
                      HostileCase{"save_text_exclusive", "..", "x", "replace", "",
                                  "Write failed: the file name must not be . or .."},
                      HostileCase{"save_text_exclusive", std::string("keep\0.png", 9), "x",
                                  "replace", "",
                                  "Write failed: the file name must not contain a NUL byte"},
                      HostileCase{"save_image_exclusive", "keep", "not base64!", "replace", "",
                                  "Invalid symbol 32, offset 3."},
                      HostileCase{"save_text_exclusive", "new", "x", "ask", "/missing",
                                  "The folder missing no longer exists. Write failed: No such "
                                  "file or directory (os error 2)"},
                      HostileCase{"save_image_exclusive", "new", kNewImage, "keepBoth", "/gone/",
                                  "The folder gone no longer exists. Write failed: No such file "
                                  "or directory (os error 2)"},
                      HostileCase{"save_text_exclusive", std::string(252, 'n'), "x", "ask", "",
                                  "The name is too long: at most 255 bytes. Write failed: File "
                                  "name too long (os error 36)"},
                      HostileCase{"save_image_exclusive", std::string(252, 'n'), kNewImage,
                                  "keepBoth", "",
                                  "The name is too long: at most 255 bytes. Write failed: File "
                                  "name too long (os error 36)"}));

TEST_F(ExclusiveSaveTest, ANameOfTheLongestLengthIsWritten) {
  const std::string name(251, 'n');  // 255 bytes with ".txt"
  const Reply reply = save("save_text_exclusive", name, "x", "ask");
  ASSERT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(read_bytes(folder_.path() / (name + ".txt")), "x");
}

// The arguments are written out here because save() always sends onExisting. Leaving it out must
// reject the call; choosing a default would decide about an existing file without asking.
TEST_F(ExclusiveSaveTest, MissingArgumentsAreNamed) {
  CommandDispatcher dispatcher(CommandServices{});
  auto replies = std::make_shared<Replies>();
  Invocation invocation = make_invocation(
      "save_text_exclusive",
      R"({"folderPath":)" + json_string(folder_.str()) + R"(,"filename":"a","content":"b"})",
      replies);
  ASSERT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(
      replies->rejected_with("invalid args `onExisting` for command `save_text_exclusive`: command "
                             "save_text_exclusive missing required key onExisting"))
      << (replies->received.empty() ? "" : replies->received[0].body);
  EXPECT_TRUE(folder_.entries().empty());
}

}  // namespace
}  // namespace kelvarn
