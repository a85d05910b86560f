// The one clipboard item from what an owner offers and sends: which target wins, and file lists
// and text from hostile bytes.

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/clipboard_file_list.h"
#include "platform/linux/clipboard_item_target.h"

namespace kelvarn {
namespace {

using namespace std::string_literals;

// The span only points into the string. A temporary passed here lasts until the end of the full
// expression, which is long enough for a parser called in that same expression.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The kind of target decides, not its place in the offer: image/png wins although text/html stands
// before it, and UTF8_STRING wins over a STRING offered earlier. Targets that are only about the
// protocol, such as TARGETS and TIMESTAMP, give no pick.
TEST(PickItemTarget, PrefersAnImageThenFilesThenText) {
  const std::vector<std::string> readable = {"image/png", "image/jpeg"};
  struct Case {
    std::vector<std::string> offered;
    std::string expected;  // "" for none
  };
  const std::vector<Case> cases = {
      {{"TARGETS", "text/html", "image/png", "UTF8_STRING"}, "image/png"},
      {{"UTF8_STRING", "image/jpeg"}, "image/jpeg"},
      {{"text/uri-list", "x-special/gnome-copied-files", "UTF8_STRING"},
       "x-special/gnome-copied-files"},
      {{"UTF8_STRING", "text/uri-list"}, "text/uri-list"},
      {{"STRING", "UTF8_STRING", "TEXT"}, "UTF8_STRING"},
      {{"STRING", "TEXT"}, "STRING"},
      {{"text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
      {{"TARGETS", "TIMESTAMP", "MULTIPLE", "application/x-private"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    const auto picked = pick_item_target(c.offered, readable);
    EXPECT_EQ(picked ? picked->name : std::string(), c.expected) << c.offered.size();
  }
}

// A drop's targets best first. A web browser drags a picture as its bytes under
// application/octet-stream beside its address as text; those bytes come before any text.
TEST(PickDropTargets, ImagesThenFileListsThenUnnamedBytesThenText) {
  const std::vector<std::string> readable = {"image/png", "image/jpeg"};
  const std::vector<std::string> browser_picture = {"text/x-moz-url",
                                                    "UTF8_STRING",
                                                    "STRING",
                                                    "TEXT",
                                                    "text/plain",
                                                    "XdndDirectSave0",
                                                    "application/octet-stream",
                                                    "chromium/x-renderer-taint",
                                                    "text/html",
                                                    "chromium/x-drag-id"};
  struct Case {
    std::vector<std::string> offered;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {browser_picture,
       {"application/octet-stream", "UTF8_STRING", "text/plain", "STRING", "TEXT"}},
      {{"text/uri-list", "image/png", "application/octet-stream", "text/plain"},
       {"image/png", "text/uri-list", "application/octet-stream", "text/plain"}},
      {{"application/octet-stream", "x-special/gnome-copied-files", "text/uri-list"},
       {"x-special/gnome-copied-files", "text/uri-list", "application/octet-stream"}},
      {{"application/octet-stream"}, {"application/octet-stream"}},
      {{"text/html", "UTF8_STRING"}, {"UTF8_STRING"}},
      {{"TARGETS", "chromium/x-renderer-taint", "application/x-private"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const ClipboardItemTarget& target : pick_drop_targets(c.offered, readable)) {
      names.push_back(target.name);
    }
    EXPECT_EQ(names, c.expected) << c.offered.size() << " offered";
  }
  const std::vector<ClipboardItemTarget> picked = pick_drop_targets(browser_picture, readable);
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked[0].kind, ClipboardItemKind::Image);
  EXPECT_EQ(picked[0].image.kind, ClipboardImageKind::FromBytes);
}

// Past a target that held nothing of its kind a drop goes on; past a picture that did not decode
// it stops, so that the picture's address is never what is saved.
TEST(MayTryNext, NeverPastBytesThatArePictures) {
  const ClipboardItemTarget unnamed{"application/octet-stream",
                                    ClipboardItemKind::Image,
                                    {"application/octet-stream", ClipboardImageKind::FromBytes}};
  const ClipboardItemTarget png{
      "image/png", ClipboardItemKind::Image, {"image/png", ClipboardImageKind::Png}};
  const ClipboardItemTarget uris{"text/uri-list", ClipboardItemKind::UriList, {}};
  const std::string damaged_png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  EXPECT_TRUE(may_try_next(unnamed, bytes_of("not a picture")));
  EXPECT_TRUE(may_try_next(unnamed, bytes_of("")));
  EXPECT_TRUE(may_try_next(png, bytes_of("text answered for a PNG")));
  EXPECT_TRUE(may_try_next(uris, bytes_of("https://pictures.invalid/cat.png\r\n")));
  EXPECT_FALSE(may_try_next(unnamed, bytes_of(damaged_png)));
  EXPECT_FALSE(may_try_next(png, bytes_of(damaged_png)));
  EXPECT_FALSE(may_try_next(unnamed, bytes_of("GIF89a\xFF\xFF\xFF\xFF")));
}

// An error becomes a one-element list, so a comparison with the expected paths fails and prints
// the error text instead of reading a value that isn't there.
std::vector<std::string> paths_of(const Result<ClipboardFiles>& files) {
  return files ? files->paths : std::vector<std::string>{"error: " + files.error()};
}

// The host part may be empty, localhost or this machine's own name; another host is left out.
// Escapes are decoded once, so %20 becomes a space, but a line with an escaped slash, an escaped
// NUL or a malformed escape is dropped whole. Surrounding blanks are trimmed, and the last line
// needs no newline. A dropped line doesn't stop the lines after it.
TEST(ParseUriList, TakesLocalFileUrisDecodedAndLeavesTheRestOut) {
  const std::string host = g_get_host_name();
  const std::string list =
      "# a comment\r\n"
      "file:///home/ann/a%20b.png\r\n"
      "file://localhost/srv/%C3%A9t%C3%A9.txt\r\n"
      "file://" +
      host +
      "/own/host\r\n"
      "file://elsewhere.example/remote/file\r\n"
      "https://example.com/x.png\r\n"
      "file:///escaped%2Fslash\r\n"
      "file:///nul%00byte\r\n"
      "file:///bad%zzescape\r\n"
      "file:relative/path\r\n"
      "\r\n"
      "   file:///padded   \r\n"
      "file:///last-without-newline";
  EXPECT_EQ(paths_of(parse_uri_list(bytes_of(list))),
            (std::vector<std::string>{"/home/ann/a b.png", "/srv/été.txt", "/own/host", "/padded",
                                      "/last-without-newline"}));
}

TEST(ParseUriList, ANulInsideALineDropsThatLineOnly) {
  // The length is given because construction from a plain literal would stop at the NUL. The first
  // line takes 12 bytes with its newline and the second 10, which makes 22.
  const std::string list = std::string("file:///a\0b\nfile:///c\n", 22);
  EXPECT_EQ(paths_of(parse_uri_list(bytes_of(list))), (std::vector<std::string>{"/c"}));
}

TEST(ParseUriList, AListWithNoLocalFileIsAnError) {
  for (const std::string& list :
       std::vector<std::string>{"", "# only\r\n", "http://x/y\n", std::string("\xff\xfe\0", 3)}) {
    const auto files = parse_uri_list(bytes_of(list));
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.error(), "The clipboard's file list names no local file");
    EXPECT_EQ(files.code(), ErrorCode::unusable_item);
  }
}

TEST(ParseCopiedFiles, NeedsCopyOrCutFirst) {
  EXPECT_EQ(paths_of(parse_copied_files(bytes_of("copy\nfile:///a\nfile:///b%23c"))),
            (std::vector<std::string>{"/a", "/b#c"}));
  EXPECT_EQ(paths_of(parse_copied_files(bytes_of("cut\r\nfile:///x\r\n"))),
            (std::vector<std::string>{"/x"}));
  EXPECT_TRUE(parse_copied_files(bytes_of("cut\nfile:///x")).value().cut);
  EXPECT_FALSE(parse_copied_files(bytes_of("copy\nfile:///x")).value().cut);
  EXPECT_FALSE(parse_uri_list(bytes_of("file:///x")).value().cut);
  for (const std::string& bad :
       std::vector<std::string>{"file:///a\nfile:///b", "move\nfile:///a", ""}) {
    const auto files = parse_copied_files(bytes_of(bad));
    ASSERT_FALSE(files.ok()) << bad;
    EXPECT_EQ(files.error(), "The clipboard's file list is not a copy or a cut");
    EXPECT_EQ(files.code(), ErrorCode::unusable_item);
  }
  EXPECT_FALSE(parse_copied_files(bytes_of("copy\n")).ok());
}

TEST(DecodeClipboardItem, TextFromEachKindOfTarget) {
  const ClipboardItemTarget utf8{"UTF8_STRING", ClipboardItemKind::Utf8Text, {}};
  const ClipboardItemTarget latin1{"STRING", ClipboardItemKind::Latin1Text, {}};
  struct Case {
    const ClipboardItemTarget* target;
    std::string bytes;
    std::string expected;  // "error" for none
  };
  const std::vector<Case> cases = {
      {&utf8, "plain text\nline two", "plain text\nline two"},
      {&utf8, "caf\xc3\xa9", "caf\xc3\xa9"},
      {&utf8, "bad \xff byte", "bad \xef\xbf\xbd byte"},
      {&utf8, "cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
      {&latin1, "caf\xe9", "caf\xc3\xa9"},
      // A terminating NUL is left out; one inside stands for nothing and is marked.
      {&utf8, "text\0"s, "text"},
      {&latin1, "caf\xe9\0\0"s, "caf\xc3\xa9"},
      {&utf8, "a\0b"s,
       "a\xef\xbf\xbd"
       "b"},
      {&latin1, "a\0b\0"s,
       "a\xef\xbf\xbd"
       "b"},
      {&utf8, "", "error"},
      {&latin1, "", "error"},
      {&utf8, "\0"s, "error"},
      {&latin1, "\0\0"s, "error"},
  };
  for (const Case& c : cases) {
    const Result<ClipboardItem> item = decode_clipboard_item(*c.target, bytes_of(c.bytes));
    if (c.expected == "error") {
      ASSERT_FALSE(item.ok()) << c.bytes;
      EXPECT_EQ(item.error(), "The clipboard holds no text");
      EXPECT_EQ(item.code(), ErrorCode::unusable_item);
      continue;
    }
    ASSERT_TRUE(item.ok()) << item.error();
    ASSERT_TRUE(std::holds_alternative<ClipboardText>(*item));
    EXPECT_EQ(std::get<ClipboardText>(*item).text, c.expected);
  }
}

// An owner that answers with nothing at all: the bytes read have no buffer behind them.
TEST(DecodeClipboardItem, AnEmptyAnswerWithoutABufferIsNoText) {
  const std::vector<std::uint8_t> nothing;
  for (const ClipboardItemKind kind :
       {ClipboardItemKind::Utf8Text, ClipboardItemKind::Latin1Text}) {
    const Result<ClipboardItem> item = decode_clipboard_item({"STRING", kind, {}}, nothing);
    ASSERT_FALSE(item.ok());
    EXPECT_EQ(item.error(), "The clipboard holds no text");
  }
}

TEST(DecodeClipboardItem, FileListsAndImagesComeAsTheirOwnKinds) {
  const ClipboardItemTarget uris{"text/uri-list", ClipboardItemKind::UriList, {}};
  const auto files = decode_clipboard_item(uris, bytes_of("file:///tmp/x\n"));
  ASSERT_TRUE(files.ok()) << files.error();
  EXPECT_EQ(std::get<ClipboardFiles>(*files).paths, std::vector<std::string>{"/tmp/x"});

  const ClipboardItemTarget png{
      "image/png", ClipboardItemKind::Image, {"image/png", ClipboardImageKind::Png}};
  const auto not_png = decode_clipboard_item(png, bytes_of("text answered for a PNG"));
  EXPECT_FALSE(not_png.ok());
  EXPECT_EQ(not_png.code(), ErrorCode::failed);
}

// What is wrong with copied files keeps its code on the way out as an item: the paste tells
// it in the reader's own words, where a damaged image gets one text for all.
TEST(DecodeClipboardItem, AFileListThatCannotBeTakenKeepsItsCode) {
  const ClipboardItemTarget uris{"text/uri-list", ClipboardItemKind::UriList, {}};
  const ClipboardItemTarget copied{
      "x-special/gnome-copied-files", ClipboardItemKind::CopiedFiles, {}};
  for (const auto* target : {&uris, &copied}) {
    const auto item = decode_clipboard_item(*target, bytes_of("move\nhttp://x/y\n"));
    ASSERT_FALSE(item.ok()) << target->name;
    EXPECT_EQ(item.code(), ErrorCode::unusable_item) << item.error();
  }
}

}  // namespace
}  // namespace kelvarn
