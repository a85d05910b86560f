// The panel's own ways in: Ctrl+V's read of the one clipboard item, copied files held until the
// user says Copy, drops held until the page places them, and the file drag's checks.

#include "quicksave/paste_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "codec/base64.h"
#include "codec/limits.h"
#include "codec/png_decoder.h"
#include "commands/clipboard_command.h"
#include "platform/clipboard_reader.h"
#include "quicksave/held_items.h"
#include "quicksave/saved_files.h"
#include "tests/unit/commands/test_support.h"
#include "tests/unit/quicksave/plugin_fakes.h"
#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

using testing::Loop;
using testing::make_invocation;
using testing::PageWindow;
using testing::parsed;
using testing::Replies;
using testing::TempTree;

class ItemReader final : public ClipboardReader {
 public:
  explicit ItemReader(Result<ClipboardItem> item) : item_(std::move(item)) {}
  void read_image(std::function<void(Result<ClipboardImage>)> done) override {
    done(no_clipboard_image());
  }
  void read_item(std::function<void(Result<ClipboardItem>)> done) override { done(item_); }

 private:
  Result<ClipboardItem> item_;
};

// Wires one plugin to a fake reader, loop and window. The plugin's services keep a pointer to the
// reader and callbacks that capture this object, so an instance has to stay where it was built.
class Paste {
 public:
  explicit Paste(Result<ClipboardItem> item) : reader(std::move(item)), plugin(services()) {
    plugin.attach(&window);
  }

  Reply call(const std::string& operation, const std::string& args = "{}") {
    return testing::call_plugin(plugin, loop, operation, args);
  }

  // Both base names are sent each time, and the kind of the held item decides whether one of them
  // is used. The holster's name appears only in the message.
  static std::string save_args(std::uint64_t id, const std::string& folder) {
    return nlohmann::json{{"id", id},
                          {"folderPath", folder},
                          {"holsterName", "Shots"},
                          {"imageName", "screenshot-2026-01-02-030405"},
                          {"noteName", "note-2026-01-02-030405"}}
        .dump();
  }

  ItemReader reader;
  Loop loop;
  PageWindow window;
  std::vector<std::string> dragged;
  // Declared after the reader, loop, window and drag list: members are built in this order and
  // destroyed in reverse, so everything the plugin points to exists before it and outlives it.
  PastePlugin plugin;

 private:
  PasteServices services() {
    PasteServices made;
    made.clipboard = &reader;
    // A task is only queued here. It runs when the test lets the loop run, which makes the moment
    // of an answer something a test can control.
    made.post_to_main_loop = [this](std::function<void()> task) { loop.post(std::move(task)); };
    // Records the path and reports success, so the list shows exactly which paths got past the
    // plugin's own checks.
    made.drag_file = [this](const std::string& path) {
      dragged.push_back(path);
      return success();
    };
    return made;
  }
};

// An image as the reader gives it when the owner's file is not the form to keep.
ClipboardImage pixels_image(std::uint32_t width, std::uint32_t height,
                            std::vector<std::uint8_t> pixels) {
  ClipboardImage image;
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  return image;
}

TEST(PastePlugin, CopiedFilesAreListedThenCopiedUnderFreeNamesOnce) {
  TempTree tree;
  tree.put("from/a.txt", "hello");
  tree.put("from/d/one", "abc");
  tree.put("from/d/two", "defg");
  tree.put("dest/a.txt", "older");
  Paste paste(ClipboardItem{ClipboardFiles{{tree.path("from/a.txt"), tree.path("from/d")}}});

  const nlohmann::json listing = parsed(paste.call("read"));
  EXPECT_EQ(listing["kind"], "files");
  EXPECT_EQ(listing["files"], nlohmann::json::parse(R"([{"name":"a.txt","isFolder":false},
                                                       {"name":"d","isFolder":true}])"));
  EXPECT_TRUE(tree.names("dest") == std::set<std::string>{"a.txt"}) << "nothing is copied yet";

  const std::uint64_t id = listing["id"];
  const std::string by_id = nlohmann::json{{"id", id}}.dump();
  EXPECT_EQ(parsed(paste.call("count", by_id)),
            nlohmann::json::parse(R"({"files":[{"bytes":5,"complete":true},
                                               {"bytes":7,"complete":true}],
                                      "totalBytes":12,"complete":true})"));
  const nlohmann::json saved = parsed(paste.call("save", paste.save_args(id, tree.path("dest"))));
  EXPECT_EQ(saved["kind"], "files");
  EXPECT_EQ(saved["names"], nlohmann::json::parse(R"(["a (2).txt","d"])"));
  EXPECT_EQ(saved["message"], "Copied 1 file and 1 folder to Shots");
  EXPECT_FALSE(saved.contains("file")) << "two names: nothing to drag out";
  EXPECT_EQ(tree.read("dest/a.txt"), "older");
  EXPECT_EQ(tree.read("dest/a (2).txt"), "hello");
  EXPECT_EQ(tree.read("dest/d/two"), "defg");

  const Reply again = paste.call("save", paste.save_args(id, tree.path("dest")));
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.body, "That item is gone: paste or drop it again");
  EXPECT_EQ(tree.names("dest").size(), 3u);
}

// The listing is answered at once; the count walks the folders on a thread of its own and
// answers through the main loop, and only for copied files still held.
TEST(PastePlugin, CopiedFilesAreCountedOffTheMainLoopWhileHeld) {
  TempTree tree;
  tree.put("from/d/one", "abc");
  Paste paste(ClipboardItem{ClipboardFiles{{tree.path("from/d"), "/proc"}}});
  const std::uint64_t id = parsed(paste.call("read"))["id"];
  const std::string by_id = nlohmann::json{{"id", id}}.dump();

  std::vector<Reply> replies;
  Invocation invocation;
  invocation.command = "plugin:paste|count";
  invocation.args_json = by_id;
  invocation.responder = Responder([&replies](Reply reply) { replies.push_back(reply); });
  paste.plugin.invoke("count", std::move(invocation));
  EXPECT_TRUE(replies.empty()) << "counted on the calling thread";
  paste.loop.run_one();
  ASSERT_EQ(replies.size(), 1u);
  const nlohmann::json counted = nlohmann::json::parse(replies.front().body);
  EXPECT_EQ(counted["files"][0], nlohmann::json::parse(R"({"bytes":3,"complete":true})"));
  EXPECT_EQ(counted["files"][1]["complete"], false) << "the process table is not walked";
  EXPECT_EQ(counted["complete"], false);

  EXPECT_TRUE(paste.call("forget", by_id).ok);
  const Reply gone = paste.call("count", by_id);
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.body, "That item is gone: paste or drop it again");

  paste.plugin.dropped(PastePoint{1, 2}, ClipboardItem{ClipboardText{"words"}});
  const nlohmann::json drop = nlohmann::json::parse(paste.window.events.back().second);
  const Reply text = paste.call("count", nlohmann::json{{"id", drop["id"]}}.dump());
  EXPECT_FALSE(text.ok);
  EXPECT_EQ(text.body, "That item is not a list of files");
}

// A copied name that is not UTF-8 is shown with U+FFFD, and the saved file is dragged out by
// the number the save answered with: the real name, which the page could not have handed back.
TEST(PastePlugin, ASavedFileIsDraggedOutByItsNumberUnderItsOwnBytes) {
  TempTree tree;
  tree.put("from/caf\xE9.txt", "latin-1 name");
  tree.put("dest/.keep", "");
  Paste paste(ClipboardItem{ClipboardFiles{{tree.path("from/caf\xE9.txt")}}});
  const nlohmann::json listing = parsed(paste.call("read"));
  EXPECT_EQ(listing["files"][0]["name"], "caf\uFFFD.txt");
  const nlohmann::json saved =
      parsed(paste.call("save", paste.save_args(listing["id"], tree.path("dest"))));
  EXPECT_EQ(saved["names"], nlohmann::json::parse(R"(["caf\uFFFD.txt"])"));
  EXPECT_EQ(tree.read("dest/caf\xE9.txt"), "latin-1 name");
  ASSERT_TRUE(saved["file"].is_number());

  EXPECT_TRUE(paste.call("drag_file", nlohmann::json{{"saved", saved["file"]}}.dump()).ok);
  EXPECT_EQ(paste.dragged, std::vector<std::string>{tree.path("dest/caf\xE9.txt")});
  const Reply by_name = paste.call(
      "drag_file", nlohmann::json{{"path", tree.path("dest") + "/caf\uFFFD.txt"}}.dump());
  EXPECT_FALSE(by_name.ok) << "the shown name is not the file's";

  for (const std::string& unknown : {std::string(R"({"saved":999})"), std::string(R"({"saved":0})"),
                                     std::string(R"({"saved":"1"})"), std::string("{}")}) {
    EXPECT_FALSE(paste.call("drag_file", unknown).ok) << unknown;
  }
  EXPECT_EQ(paste.dragged.size(), 1u);
}

TEST(SavedFiles, TheOldestIsLetGoBeyondTheLimit) {
  SavedFiles saved;
  std::vector<std::uint64_t> ids;
  for (std::size_t i = 0; i <= SavedFiles::kLimit; ++i) {
    ids.push_back(saved.remember("/f/" + std::to_string(i)));
  }
  EXPECT_EQ(saved.path(ids.front()), nullptr);
  ASSERT_NE(saved.path(ids.back()), nullptr);
  EXPECT_EQ(*saved.path(ids.back()), "/f/" + std::to_string(SavedFiles::kLimit));
  EXPECT_EQ(saved.path(0), nullptr);
}

// The save has valid arguments apart from the forgotten number, so the refusal can only come from
// the item being let go.
TEST(PastePlugin, ForgottenFilesAreNotCopied) {
  TempTree tree;
  tree.put("from/a.txt", "hello");
  tree.put("dest/.keep", "");
  Paste paste(ClipboardItem{ClipboardFiles{{tree.path("from/a.txt")}}});
  const std::uint64_t id = parsed(paste.call("read"))["id"];
  EXPECT_TRUE(paste.call("forget", "{\"id\":" + std::to_string(id) + "}").ok);
  EXPECT_FALSE(paste.call("save", paste.save_args(id, tree.path("dest"))).ok);
  EXPECT_EQ(tree.names("dest"), std::set<std::string>{".keep"});
}

TEST(PastePlugin, TextIsHandedOverAsIsAndImagesAsAPng) {
  Paste text(ClipboardItem{ClipboardText{"  two\nlines \"quoted\"  "}});
  // The whole answer is compared, so it also shows that text comes without an id: the page gets it
  // complete and has nothing to save by number.
  EXPECT_EQ(parsed(text.call("read")),
            (nlohmann::json{{"kind", "text"}, {"text", "  two\nlines \"quoted\"  "}}));

  const ClipboardImage image = pixels_image(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
  Paste paste(ClipboardItem{image});
  const nlohmann::json answer = parsed(paste.call("read"));
  EXPECT_EQ(answer["kind"], "image");
  EXPECT_TRUE(answer["id"].is_number_unsigned()) << answer.dump();
  const std::string base64 = answer["png"];
  Result<std::vector<std::uint8_t>> png = base64_decode(base64);
  ASSERT_TRUE(png.ok()) << png.error();
  Result<RgbaImage> decoded = decode_png_rgba8(*png);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->pixels, image.pixels);
}

// An image whose own file is not a PNG at all: a lossy save that succeeds encoded the pixels at
// hand, and a PNG save writes the file the page was shown, byte for byte.
ClipboardImage image_with_file(std::string file) {
  ClipboardImage image = pixels_image(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200));
  image.png.assign(file.begin(), file.end());
  return image;
}

// By default a taken name leads to a question instead of a write. The quality is sent for every
// format, PNG included.
std::string image_save_args(std::uint64_t id, const std::string& folder,
                            const std::string& filename, const std::string& format,
                            const std::string& on_existing = "ask") {
  return nlohmann::json{{"id", id},
                        {"folderPath", folder},
                        {"filename", filename},
                        {"onExisting", on_existing},
                        {"format", format},
                        {"quality", 85}}
      .dump();
}

// Each call is a fresh paste with a new number, and it ends the previous pasted image's number. An
// answer without an id gives 0, which is not a valid number for a held item.
std::uint64_t pasted_id(Paste& paste) {
  const nlohmann::json answer = parsed(paste.call("read"));
  EXPECT_EQ(answer["kind"], "image");
  return answer.value("id", std::uint64_t{0});
}

TEST(PastePlugin, APastedImageIsSavedByItsNumberFromThePixelsOrAsTheFileShown) {
  struct Case {
    std::string format;
    std::string filename;
    std::string saved;
    std::string magic;
    std::size_t magic_at;
  };
  // The extension follows the format, jpg for "jpeg", but a fitting one that the user typed is
  // kept with its spelling, as in photo.JPEG. The four saved names differ, so no case runs into
  // the file of an earlier one.
  const std::vector<Case> cases = {
      {"jpeg", "shot", "shot.jpg", "\xFF\xD8\xFF", 0},
      {"jpeg", "photo.JPEG", "photo.JPEG", "\xFF\xD8\xFF", 0},
      {"webp", "shot", "shot.webp", "WEBP", 8},
      {"png", "shot", "shot.png", "the owner's own file", 0},
  };
  TempTree tree;
  tree.put("dest/.keep", "");
  Paste paste(ClipboardItem{image_with_file("the owner's own file")});
  for (const Case& c : cases) {
    // Pasted anew for each case, because a successful save lets go of the image it wrote.
    const std::uint64_t id = pasted_id(paste);
    const Reply saved =
        paste.call("save_image", image_save_args(id, tree.path("dest"), c.filename, c.format));
    ASSERT_TRUE(saved.ok) << c.format << ": " << saved.body;
    EXPECT_EQ(parsed(saved), (nlohmann::json{{"saved", c.saved}}));
    const std::string bytes = tree.read("dest/" + c.saved);
    EXPECT_EQ(bytes.substr(c.magic_at, c.magic.size()), c.magic) << c.saved;

    // Written once, the image is let go.
    const Reply again =
        paste.call("save_image", image_save_args(id, tree.path("dest"), "again", c.format));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.body, "That item is gone: paste or drop it again");
  }
}

TEST(PastePlugin, AnImageWithoutItsOwnFileIsShownAndSavedAsTheSamePng) {
  TempTree tree;
  tree.put("dest/.keep", "");
  // Three pixels with alpha 255, 128 and 0. No file comes with them, so the PNG has to be encoded
  // from these 12 bytes.
  Paste paste(ClipboardItem{pixels_image(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0})});
  const nlohmann::json answer = parsed(paste.call("read"));
  Result<std::vector<std::uint8_t>> shown = base64_decode(answer["png"].get<std::string>());
  ASSERT_TRUE(shown.ok()) << shown.error();
  ASSERT_TRUE(
      paste.call("save_image", image_save_args(answer["id"], tree.path("dest"), "p", "png")).ok);
  // Compared byte for byte and not by pixels: what lands on disk is the same PNG the page was
  // shown.
  EXPECT_EQ(tree.read("dest/p.png"), std::string(shown->begin(), shown->end()));
}

TEST(PastePlugin, ATakenNameKeepsTheImageForTheAnswerToTheQuestion) {
  TempTree tree;
  tree.put("dest/shot.jpg", "older");
  Paste paste(ClipboardItem{image_with_file("file")});
  const std::uint64_t id = pasted_id(paste);
  // The extension is added before the name is checked, so "shot" as a JPEG meets the existing
  // shot.jpg. The reply counts as a success that says exists, and nothing is written.
  const Reply asked =
      paste.call("save_image", image_save_args(id, tree.path("dest"), "shot", "jpeg"));
  EXPECT_EQ(parsed(asked)["exists"], true);
  EXPECT_EQ(tree.read("dest/shot.jpg"), "older");
  // The same number works a second time, because a question is not a save and the image is still
  // held. With keepBoth it goes under the next free name.
  const Reply kept =
      paste.call("save_image", image_save_args(id, tree.path("dest"), "shot", "jpeg", "keepBoth"));
  EXPECT_EQ(parsed(kept), (nlohmann::json{{"saved", "shot (2).jpg"}}));
  EXPECT_EQ(tree.read("dest/shot.jpg"), "older");
}

// A cancelled or closed dialog forgets its image; a paste whose dialog ended without a word
// loses it at the next paste. Either way a save by its number finds nothing.
TEST(PastePlugin, APastedImageIsLetGoWhenForgottenAndAtTheNextPaste) {
  TempTree tree;
  tree.put("dest/.keep", "");
  Paste paste(ClipboardItem{image_with_file("file")});
  const std::uint64_t cancelled = pasted_id(paste);
  EXPECT_TRUE(paste.call("forget", "{\"id\":" + std::to_string(cancelled) + "}").ok);
  const std::uint64_t unanswered = pasted_id(paste);
  const std::uint64_t latest = pasted_id(paste);
  for (const std::uint64_t gone : {cancelled, unanswered}) {
    const Reply reply =
        paste.call("save_image", image_save_args(gone, tree.path("dest"), "p", "webp"));
    EXPECT_FALSE(reply.ok) << gone;
    EXPECT_EQ(reply.body, "That item is gone: paste or drop it again");
  }
  EXPECT_EQ(tree.names("dest"), std::set<std::string>{".keep"});
  // The same arguments succeed with the newest number, which shows that the two refusals were
  // about the numbers and nothing else.
  EXPECT_TRUE(paste.call("save_image", image_save_args(latest, tree.path("dest"), "p", "webp")).ok);
}

// The save runs on a thread of its own: the dialog can close (forget) before it ends, and the
// image still reaches the file; only then is the answer given.
TEST(PastePlugin, AnImageSaveRunningOnItsThreadOutlivesTheDialogClosing) {
  TempTree tree;
  tree.put("dest/.keep", "");
  Paste paste(ClipboardItem{image_with_file("the owner's own file")});
  const std::uint64_t id = pasted_id(paste);
  auto replies = std::make_shared<Replies>();
  // Started directly rather than through call, so that the test itself decides when the loop runs
  // and the forget can come in between.
  paste.plugin.invoke(
      "save_image",
      make_invocation("plugin:paste|save_image",
                      image_save_args(id, tree.path("dest"), "shot", "png"), replies));
  ASSERT_TRUE(replies->received.empty()) << "answered before the thread ran";
  EXPECT_TRUE(paste.call("forget", "{\"id\":" + std::to_string(id) + "}").ok);
  // The save's answer comes through the loop, so it is received only now, even if the thread
  // finished writing earlier.
  paste.loop.run_one();
  ASSERT_EQ(replies->received.size(), 1u);
  EXPECT_EQ(parsed(replies->received.front()), (nlohmann::json{{"saved", "shot.png"}}));
  EXPECT_EQ(tree.read("dest/shot.png"), "the owner's own file");
}

TEST(PastePlugin, AnImageSaveRefusesHostileArgumentsAndKeepsTheImage) {
  TempTree tree;
  tree.put("from/a.txt", "hello");
  tree.put("dest/.keep", "");
  Paste files(ClipboardItem{ClipboardFiles{{tree.path("from/a.txt")}}});
  const std::uint64_t files_id = parsed(files.call("read"))["id"];
  const Reply not_image =
      files.call("save_image", image_save_args(files_id, tree.path("dest"), "p", "png"));
  EXPECT_EQ(not_image.body, "That item is not an image");

  Paste paste(ClipboardItem{image_with_file("file")});
  const std::uint64_t id = pasted_id(paste);
  struct Case {
    const char* key;
    const char* value;
    const char* error_begins;
  };
  const std::string long_name = "\"" + std::string(300, 'n') + "\"";
  const std::string gone_folder = "\"" + tree.path("gone") + "\"";
  const Case cases[] = {
      {"format", "\"gif\"", "format must be \"png\", \"jpeg\" or \"webp\""},
      {"quality", "0", "The quality must be 1 to 100"},
      {"quality", "101", "The quality must be 1 to 100"},
      {"quality", "80.5", "The quality must be 1 to 100"},
      {"quality", "\"80\"", "invalid args `quality`"},
      {"onExisting", "\"overwrite\"", "onExisting must be"},
      {"filename", "\"../out\"", "Write failed: "},
      {"folderPath", "null", "invalid args `folderPath`"},
      // Failures of the write itself keep the image as well, for the dialog's next try.
      {"filename", long_name.c_str(), "The name is too long: at most 255 bytes. Write failed: "},
      {"folderPath", gone_folder.c_str(), "The folder gone no longer exists. Write failed: "},
      {"id", "-1", "That item is gone"},
  };
  for (const Case& c : cases) {
    nlohmann::json args =
        nlohmann::json::parse(image_save_args(id, tree.path("dest"), "p", "jpeg"));
    args[c.key] = nlohmann::json::parse(c.value);
    const Reply reply = paste.call("save_image", args.dump());
    EXPECT_FALSE(reply.ok) << c.key << "=" << c.value;
    EXPECT_EQ(reply.body.rfind(c.error_begins, 0), 0u) << reply.body;
  }
  EXPECT_EQ(tree.names("dest"), std::set<std::string>{".keep"});
  EXPECT_TRUE(paste.call("save_image", image_save_args(id, tree.path("dest"), "p", "jpeg")).ok);
}

TEST(PastePlugin, ReadFailuresSayWhatWasWrongOrNothingAtAll) {
  struct Case {
    Error reader_error;
    bool ok;
    std::string body;
  };
  const std::string too_large(kClipboardImageTooLarge);
  const std::string damaged(kClipboardImageDamaged);
  const std::vector<Case> cases = {
      {nothing_to_save(), true, "null"},
      {no_clipboard_image(), true, "null"},
      {clipboard_owner_silent(), true, "null"},
      {no_clipboard(), true, "null"},
      {clipboard_not_asked(), true, "null"},
      {make_error(ErrorCode::image_too_large, std::string(kImageTooLarge) + ": 9000 x 9000"), false,
       too_large},
      {make_error(ErrorCode::unusable_item, "The clipboard's file list names no local file"), false,
       "The clipboard's file list names no local file"},
      {make_error(ErrorCode::unusable_item, "The clipboard's text cannot be read"), false,
       "The clipboard's text cannot be read"},
      {no_clipboard_text(), false, std::string(kNoClipboardText)},
      {make_error("The clipboard's PNG entry is not a PNG file"), false, damaged},
      {make_error("The clipboard image cannot be decoded: bad IHDR"), false, damaged},
      {make_error(ErrorCode::too_much_data, "The clipboard's data is too large"), false, damaged},
  };
  for (const Case& c : cases) {
    Paste paste(c.reader_error);
    const Reply reply = paste.call("read");
    EXPECT_EQ(reply.ok, c.ok) << c.reader_error.text;
    EXPECT_EQ(reply.body, c.body) << c.reader_error.text;
  }
}

// The reader's code decides the answer; its text is only passed on where the answer is the
// reader's own words, so rewording a reader's message changes nothing else.
TEST(PastePlugin, AReadFailureIsAnsweredByItsCodeWhateverItsText) {
  struct Case {
    ErrorCode code;
    bool ok;
    std::string body;
  };
  const std::string reworded = "Reworded: the clipboard's text names no image";
  const std::vector<Case> cases = {
      {ErrorCode::nothing_on_clipboard, true, "null"},
      {ErrorCode::no_clipboard, true, "null"},
      {ErrorCode::timed_out, true, "null"},
      {ErrorCode::image_too_large, false, std::string(kClipboardImageTooLarge)},
      {ErrorCode::unusable_item, false, reworded},
      {ErrorCode::too_much_data, false, std::string(kClipboardImageDamaged)},
      {ErrorCode::failed, false, std::string(kClipboardImageDamaged)},
  };
  for (const Case& c : cases) {
    Paste paste(make_error(c.code, reworded));
    const Reply reply = paste.call("read");
    EXPECT_EQ(reply.ok, c.ok) << static_cast<int>(c.code);
    EXPECT_EQ(reply.body, c.body) << static_cast<int>(c.code);
  }
  // A text that once meant "nothing there" or "too large" decides nothing on its own.
  for (const std::string& text : {std::string(kNothingToSave), std::string(kNoClipboard),
                                  std::string(kImageTooLarge) + ": 9000 x 9000",
                                  std::string("The clipboard's file list names no local file")}) {
    Paste paste(make_error(text));
    const Reply reply = paste.call("read");
    EXPECT_FALSE(reply.ok) << text;
    EXPECT_EQ(reply.body, kClipboardImageDamaged) << text;
  }
}

TEST(PastePlugin, ADropIsHeldForThePageWhichSavesItIntoTheHolsterItLandedOn) {
  TempTree tree;
  tree.put("from/report.pdf", "%PDF");
  tree.put("dest/.keep", "");
  // Drops are handed to the plugin directly and do not go through the clipboard reader, so the
  // reader's answer plays no part here.
  Paste paste(make_error("unused"));
  paste.plugin.drop_over(PastePoint{10, 20.5});
  // A drag without a position is sent on as a null event, which tells the page that nothing is
  // over it any longer.
  paste.plugin.drop_over(std::nullopt);
  paste.plugin.dropped(PastePoint{10, 20.5},
                       ClipboardItem{ClipboardFiles{{tree.path("from/report.pdf")}}});
  ASSERT_EQ(paste.window.events.size(), 3u);
  EXPECT_EQ(paste.window.events[0].first, "kelvarn:drop-over");
  EXPECT_EQ(nlohmann::json::parse(paste.window.events[0].second),
            (nlohmann::json{{"x", 10.0}, {"y", 20.5}}));
  EXPECT_EQ(paste.window.events[1].second, "null");
  EXPECT_EQ(paste.window.events[2].first, "kelvarn:dropped");
  const nlohmann::json drop = nlohmann::json::parse(paste.window.events[2].second);
  EXPECT_EQ(drop["kind"], "files");
  EXPECT_EQ(drop["x"], 10.0);

  // A drop is held like a paste: the number from its event goes into the same save operation,
  // along with the folder the page picked.
  const nlohmann::json saved =
      parsed(paste.call("save", paste.save_args(drop["id"], tree.path("dest"))));
  EXPECT_EQ(saved["message"], "Copied 1 file to Shots");
  EXPECT_EQ(tree.read("dest/report.pdf"), "%PDF");
}

TEST(PastePlugin, ADroppedPictureIsSavedAsAPngUnderTheImageName) {
  TempTree tree;
  tree.put("dest/.keep", "");
  Paste paste(make_error("unused"));
  // A single pixel without a file of its own, so the save has to encode it. Of the two base names
  // sent along, the image's is used.
  paste.plugin.dropped(PastePoint{1, 2}, ClipboardItem{pixels_image(1, 1, {1, 2, 3, 255})});
  const nlohmann::json drop = nlohmann::json::parse(paste.window.events.back().second);
  EXPECT_EQ(drop["kind"], "image");
  const nlohmann::json saved =
      parsed(paste.call("save", paste.save_args(drop["id"], tree.path("dest"))));
  EXPECT_EQ(saved["names"], nlohmann::json::parse(R"(["screenshot-2026-01-02-030405.png"])"));
}

TEST(PastePlugin, ADropThatCannotBeTakenIsReportedAndNothingIsHeld) {
  Paste paste(make_error("unused"));
  paste.plugin.dropped(PastePoint{3, 4}, make_error("no local file"));
  const nlohmann::json drop = nlohmann::json::parse(paste.window.events.back().second);
  // The page gets one general text instead of the inner error, and no number, as there is no item
  // to save.
  EXPECT_EQ(drop["error"], "Only files, images and text can be dropped on a holster");
  EXPECT_FALSE(drop.contains("id"));
}

TEST(PastePlugin, HostileArgumentsAreRefusedWithoutTouchingAnything) {
  TempTree tree;
  tree.put("from/a.txt", "hello");
  tree.put("dest/.keep", "");
  Paste paste(ClipboardItem{ClipboardFiles{{tree.path("from/a.txt")}}});
  const std::uint64_t id = parsed(paste.call("read"))["id"];
  // JSON texts for numbers no item can have, and for values that are not numbers. 1e300 is far
  // beyond the largest 64-bit integer, about 1.8e19, so the range has to be checked before
  // converting; a double that does not fit has no defined result.
  for (const char* bad_id : {"-1", "0", "1.5", "1e300", "\"1\"", "null", "true"}) {
    nlohmann::json args = nlohmann::json::parse(paste.save_args(id, tree.path("dest")));
    args["id"] = nlohmann::json::parse(bad_id);
    EXPECT_FALSE(paste.call("save", args.dump()).ok) << bad_id;
  }
  // Besides the bad numbers: arguments without a folder, arguments that are a list instead of an
  // object, and an operation that does not exist. Each has to end in a failed reply.
  EXPECT_FALSE(paste.call("save", "{\"id\":" + std::to_string(id) + "}").ok) << "no folder";
  EXPECT_FALSE(paste.call("save", "[1]").ok);
  EXPECT_FALSE(paste.call("nothing").ok);
  EXPECT_EQ(tree.names("dest"), std::set<std::string>{".keep"});
  // The held item survived the refusals.
  EXPECT_TRUE(paste.call("save", paste.save_args(id, tree.path("dest"))).ok);
}

TEST(PastePlugin, OnlyAnExistingFileByItsFullPathIsDraggedOut) {
  TempTree tree;
  tree.put("dest/shot.png", "png");
  Paste paste(make_error("unused"));
  // A bare name, a missing file, a folder and an empty path. The bare name is refused although
  // such a file lies in dest, since a relative path depends on the working directory.
  for (const std::string& path :
       {std::string("shot.png"), tree.path("dest/missing.png"), tree.path("dest"), std::string()}) {
    EXPECT_FALSE(paste.call("drag_file", nlohmann::json{{"path", path}}.dump()).ok) << path;
  }
  EXPECT_TRUE(paste.dragged.empty());
  EXPECT_TRUE(
      paste.call("drag_file", nlohmann::json{{"path", tree.path("dest/shot.png")}}.dump()).ok);
  EXPECT_EQ(paste.dragged, std::vector<std::string>{tree.path("dest/shot.png")});
}

TEST(HeldItems, TheOldestIsLetGoBeyondTheLimitAndEachIsTakenOnce) {
  HeldItems held;
  std::vector<std::uint64_t> ids;
  // Runs once more than the limit allows. The last hold pushes out the item with the first number,
  // while the size stays at the limit.
  for (std::size_t i = 0; i <= HeldItems::kLimit; ++i) {
    ids.push_back(held.hold(ClipboardText{std::to_string(i)}));
  }
  EXPECT_EQ(held.size(), HeldItems::kLimit);
  EXPECT_FALSE(held.take(ids.front()).has_value());
  const std::optional<ClipboardItem> last = held.take(ids.back());
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(std::get<ClipboardText>(*last).text, std::to_string(HeldItems::kLimit));
  // Taking removes the item, so the same number gives nothing the second time.
  EXPECT_FALSE(held.take(ids.back()).has_value());
}

// A share outlives its item's forgetting and taking: taking a shared item hands out a copy.
TEST(HeldItems, ASharedItemStaysWholeForItsHolder) {
  HeldItems held;
  const std::uint64_t forgotten = held.hold(ClipboardText{"forgotten"});
  const std::uint64_t taken = held.hold(ClipboardText{"taken"});
  const std::shared_ptr<const ClipboardItem> first = held.share(forgotten);
  const std::shared_ptr<const ClipboardItem> second = held.share(taken);
  ASSERT_TRUE(first && second);
  held.forget(forgotten);
  // Taken while second still shares the item, so its text must not be moved out: both have to read
  // "taken" afterwards.
  const std::optional<ClipboardItem> took = held.take(taken);
  EXPECT_EQ(held.share(forgotten), nullptr);
  EXPECT_EQ(held.share(taken), nullptr);
  ASSERT_TRUE(took.has_value());
  EXPECT_EQ(std::get<ClipboardText>(*took).text, "taken");
  EXPECT_EQ(std::get<ClipboardText>(*first).text, "forgotten");
  EXPECT_EQ(std::get<ClipboardText>(*second).text, "taken");
}

}  // namespace
}  // namespace kelvarn
