// The paste plug-in as the Windows program creates it, driven through its operations as the page
// calls them, reading Wine's real clipboard filled by this program and saving into temporary
// folders.

#include "quicksave/paste_plugin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "clipboard_fill.h"
#include "codec/base64.h"
#include "codec/png_decoder.h"
#include "commands/clipboard_command.h"
#include "platform/windows/win32_clipboard_reader.h"
#include "test_images.h"
#include "tests/shared/plugin_call.h"
#include "tests/windows/platform/temp_folder.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using windows_test::bmp_file_of;
using windows_test::drop_entry;
using windows_test::opaque_pattern;
using windows_test::png_format;
using windows_test::png_of;
using windows_test::put_on_clipboard;
using windows_test::TempFolder;
using windows_test::text_entry;
using windows_test::translucent_pattern;

// Carries no extension; the bitmap test expects ".png" to be added to it.
constexpr const char* kImageName = "screenshot-2026-01-02-030405";

// The plug-in with a real clipboard reader and a task loop of its own. A test fills the clipboard,
// calls read(), and hands the id from that answer to save() or save_image().
class Paste {
 public:
  // The arguments are JSON text; an operation that takes none, such as read, gets an empty object.
  Reply call(const std::string& operation, const std::string& args = "{}") {
    return test::call_plugin(plugin, loop, operation, args);
  }

  // A body that is not JSON gives a discarded value here instead of a parse exception. "null" is
  // valid JSON, so the test for an empty clipboard uses call() to see the body itself.
  nlohmann::json read() {
    const Reply reply = call("read");
    EXPECT_TRUE(reply.ok) << reply.body;
    return nlohmann::json::parse(reply.body, nullptr, false);
  }

  // Both names go along whatever the clipboard held. A bitmap is saved under imageName, while
  // copied files keep their own names and use neither.
  Reply save(std::uint64_t id, const std::string& folder) {
    return call("save", nlohmann::json{{"id", id},
                                       {"folderPath", folder},
                                       {"holsterName", "Shots"},
                                       {"imageName", kImageName},
                                       {"noteName", "note-2026-01-02-030405"}}
                            .dump());
  }

  // The file name goes without its extension: "shot" is saved as "shot.png". When that name is
  // taken, "ask" writes nothing and answers that it exists, and "keepBoth" saves under the next
  // free name.
  Reply save_image(std::uint64_t id, const std::string& folder, const std::string& filename,
                   const std::string& on_existing = "ask") {
    return call("save_image", nlohmann::json{{"id", id},
                                             {"folderPath", folder},
                                             {"filename", filename},
                                             {"onExisting", on_existing},
                                             {"format", "png"},
                                             {"quality", 90}}
                                  .dump());
  }

  // The order of these members matters: the plug-in holds a pointer to the reader and posts its
  // tasks to the loop, so it is made after both and destroyed before them.
  Win32ClipboardReader reader;
  test::Loop loop;
  // As the Windows program makes it: no drag out.
  PastePlugin plugin{PasteServices{
      &reader, [this](std::function<void()> task) { loop.post(std::move(task)); }, {}}};
};

// Binary mode keeps line ends and image bytes as they are on disk. A file that cannot be opened
// reads as an empty string, the same as an empty file.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders too, which the file inside "d" relies on. The stream is a temporary, so
// the file is closed and its bytes written out when the statement ends.
void write_file(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Looks at one level only, so a folder counts as one name and its contents are not listed. A set
// makes the comparison independent of the order the system gives.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(TempFolder::utf8(entry.path().filename()));
  }
  return names;
}

// Lets clipboard bytes be compared with what read_file returns.
std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Text that is not base64 gives no bytes, so the caller's comparison or decoding fails rather than
// this helper.
std::vector<std::uint8_t> decoded_base64(const std::string& text) {
  Result<std::vector<std::uint8_t>> bytes = base64_decode(text);
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// The pixels of a saved PNG file, which must be exactly the expected picture's.
void expect_png_of(const fs::path& file, const RgbaImage& expected) {
  // The decoder is given a view into this string, so it has to stay alive through the call.
  const std::string bytes = read_file(file);
  Result<RgbaImage> decoded =
      decode_png_rgba8({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  // A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, expected.width);
  EXPECT_EQ(decoded->height, expected.height);
  EXPECT_EQ(decoded->pixels, expected.pixels);
}

// CF_DIB: the bitmap file without its 14-byte file header.
std::vector<std::uint8_t> dib_of(const RgbaImage& image) {
  std::vector<std::uint8_t> file = bmp_file_of(image);
  return {file.begin() + 14, file.end()};
}

TEST(WindowsPastePlugin, APngIsShownAsTheOwnersFileAndSavedAsItByTheDialog) {
  const std::vector<std::uint8_t> png = png_of(translucent_pattern());
  put_on_clipboard({{png_format(), png}});
  TempFolder folder;
  Paste paste;
  const nlohmann::json shown = paste.read();
  ASSERT_EQ(shown["kind"], "image");
  // Bytes are compared, not pixels: the page must get the very PNG that was put on the clipboard,
  // not one encoded again from its picture.
  EXPECT_EQ(decoded_base64(shown["png"]), png);

  const Reply saved = paste.save_image(shown["id"], folder.utf8(), "shot");
  ASSERT_TRUE(saved.ok) << saved.body;
  EXPECT_EQ(nlohmann::json::parse(saved.body), (nlohmann::json{{"saved", "shot.png"}}));
  // Again the owner's bytes, although save_image also passes a format and a quality.
  EXPECT_EQ(read_file(folder.path() / L"shot.png"), as_text(png));
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"shot.png"});

  // A second paste of the same image finds the name taken: the dialog asks, and Keep both
  // takes the next free name.
  const std::uint64_t again = paste.read()["id"];
  const Reply asked = paste.save_image(again, folder.utf8(), "shot");
  ASSERT_TRUE(asked.ok) << asked.body;
  // An answer without "exists" counts as false, so a save that went ahead would fail here.
  EXPECT_EQ(nlohmann::json::parse(asked.body).value("exists", false), true);
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"shot.png"});
  // The same id as in the question above: being asked does not use the image up, so the page can
  // answer without reading the clipboard again.
  const Reply kept = paste.save_image(again, folder.utf8(), "shot", "keepBoth");
  ASSERT_TRUE(kept.ok) << kept.body;
  EXPECT_EQ(nlohmann::json::parse(kept.body), (nlohmann::json{{"saved", "shot (2).png"}}));
  EXPECT_EQ(read_file(folder.path() / L"shot (2).png"), as_text(png));
}

TEST(WindowsPastePlugin, ABitmapIsShownAsAPngAndSavedUnderAFreeName) {
  put_on_clipboard({{CF_DIB, dib_of(opaque_pattern())}});
  TempFolder folder;
  // Takes the name the save will ask for, so the image has to go to "screenshot-2026-01-02-030405
  // (2).png".
  write_file(folder.path() / (std::string(kImageName) + ".png"), "older");
  Paste paste;
  const nlohmann::json shown = paste.read();
  ASSERT_EQ(shown["kind"], "image");
  const std::vector<std::uint8_t> preview = decoded_base64(shown["png"]);
  Result<RgbaImage> previewed = decode_png_rgba8(preview);
  ASSERT_TRUE(previewed) << previewed.error();
  // Here only the pixels can be compared, since the clipboard held a bitmap and the PNG was
  // encoded from it.
  EXPECT_EQ(previewed->pixels, opaque_pattern().pixels);

  const Reply saved = paste.save(shown["id"], folder.utf8());
  ASSERT_TRUE(saved.ok) << saved.body;
  const std::string free_name = std::string(kImageName) + " (2).png";
  EXPECT_EQ(nlohmann::json::parse(saved.body)["names"], nlohmann::json::array({free_name}));
  // The file that had the name first keeps its contents.
  EXPECT_EQ(read_file(folder.path() / (std::string(kImageName) + ".png")), "older");
  expect_png_of(folder.path() / free_name, opaque_pattern());
}

TEST(WindowsPastePlugin, TextIsHandedOverAsItWasCopied) {
  // Leading spaces, a Windows line end, quotes and a character outside the 16-bit range would each
  // show trimming, line-end changes or a bad conversion. U+1F4DD is two UTF-16 units here and the
  // four bytes F0 9F 93 9D in the answer.
  put_on_clipboard({{CF_UNICODETEXT, text_entry(L"  two\r\nlines \"\u00fc\" \U0001F4DD")}});
  Paste paste;
  const nlohmann::json shown = paste.read();
  // The whole object is compared, so an answer for text holds these two fields and no id.
  EXPECT_EQ(shown, (nlohmann::json{{"kind", "text"},
                                   {"text", "  two\r\nlines \"\xC3\xBC\" \xF0\x9F\x93\x9D"}}));
}

TEST(WindowsPastePlugin, CopiedFilesAreListedThenCopiedUnderFreeNames) {
  TempFolder from;
  TempFolder dest;
  write_file(from.path() / L"a.txt", "hello");
  write_file(from.path() / L"d" / L"one", "abc");
  write_file(from.path() / L"d" / L"\u00fcber.txt", "defg");
  write_file(dest.path() / L"a.txt", "older");
  put_on_clipboard({{CF_HDROP, drop_entry({(from.path() / L"a.txt").wstring(),
                                           (from.path() / L"d").wstring()})}});
  Paste paste;
  const nlohmann::json listing = paste.read();
  ASSERT_EQ(listing["kind"], "files");
  EXPECT_EQ(listing["files"], nlohmann::json::parse(R"([{"name":"a.txt","isFolder":false},
                                                       {"name":"d","isFolder":true}])"));
  const Reply counted = paste.call("count", nlohmann::json{{"id", listing["id"]}}.dump());
  ASSERT_TRUE(counted.ok) << counted.body;
  EXPECT_EQ(nlohmann::json::parse(counted.body),
            nlohmann::json::parse(R"({"files":[{"bytes":5,"complete":true},
                                               {"bytes":7,"complete":true}],
                                      "totalBytes":12,"complete":true})"));
  EXPECT_EQ(names_in(dest.path()), std::set<std::string>{"a.txt"}) << "nothing is copied yet";

  const Reply saved = paste.save(listing["id"], dest.utf8());
  ASSERT_TRUE(saved.ok) << saved.body;
  const nlohmann::json answer = nlohmann::json::parse(saved.body);
  EXPECT_EQ(answer["names"], nlohmann::json::parse(R"(["a (2).txt","d"])"));
  EXPECT_EQ(answer["failures"], nlohmann::json::array());
  EXPECT_EQ(answer["message"], "Copied 1 file and 1 folder to Shots");
  EXPECT_EQ(read_file(dest.path() / L"a.txt"), "older");
  EXPECT_EQ(read_file(dest.path() / L"a (2).txt"), "hello");
  EXPECT_EQ(read_file(dest.path() / L"d" / L"one"), "abc");
  EXPECT_EQ(read_file(dest.path() / L"d" / L"\u00fcber.txt"), "defg");
  EXPECT_EQ(names_in(dest.path()), (std::set<std::string>{"a.txt", "a (2).txt", "d"}));
}

TEST(WindowsPastePlugin, AFileListNamingMissingFilesSaysWhatCouldNotBeCopied) {
  TempFolder from;
  TempFolder dest;
  put_on_clipboard({{CF_HDROP, drop_entry({(from.path() / L"gone.txt").wstring()})}});
  Paste paste;
  const nlohmann::json listing = paste.read();
  ASSERT_EQ(listing["kind"], "files");
  const Reply counted = paste.call("count", nlohmann::json{{"id", listing["id"]}}.dump());
  ASSERT_TRUE(counted.ok) << counted.body;
  EXPECT_EQ(nlohmann::json::parse(counted.body)["totalBytes"], 0);

  const Reply saved = paste.save(listing["id"], dest.utf8());
  ASSERT_FALSE(saved.ok);
  EXPECT_EQ(saved.body.rfind("Nothing could be copied:\ngone.txt: ", 0), 0u) << saved.body;
  // Wine words the system's texts its own way; the code is the file not found.
  EXPECT_EQ(windows_test::os_error_code(saved.body), ERROR_FILE_NOT_FOUND) << saved.body;
  EXPECT_TRUE(names_in(dest.path()).empty());
}

TEST(WindowsPastePlugin, DamagedClipboardDataIsRefusedWithAClearError) {
  std::vector<std::uint8_t> cut_dib = dib_of(opaque_pattern());
  // The last 5 bytes of the pixels go, while the header still describes the full picture.
  cut_dib.resize(cut_dib.size() - 5);
  struct Case {
    const char* title;
    windows_test::Entry entry;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a bitmap shorter than its pixels", {CF_DIB, cut_dib}, std::string(kClipboardImageDamaged)},
      {"a bitmap cut inside its header",
       {CF_DIB, std::vector<std::uint8_t>(cut_dib.begin(), cut_dib.begin() + 20)},
       std::string(kClipboardImageDamaged)},
      {"a PNG entry that is no PNG",
       {png_format(), {'n', 'o', 't'}},
       std::string(kClipboardImageDamaged)},
      {"a file list that runs past its entry",
       {CF_HDROP, drop_entry({L"C:\\a.txt"}, true, 4)},
       "The clipboard's file list is damaged"},
  };
  for (const Case& c : cases) {
    // Every case replaces the clipboard and starts with a new plug-in, so nothing an earlier case
    // read can affect the next.
    put_on_clipboard({c.entry});
    Paste paste;
    const Reply reply = paste.call("read");
    EXPECT_FALSE(reply.ok) << c.title;
    // Only the start has to match; the reply may go on with details after it.
    EXPECT_EQ(reply.body.rfind(c.error, 0), 0u) << c.title << ": " << reply.body;
  }
}

TEST(WindowsPastePlugin, NothingToTakeIsNullAndASavedFileIsNotDraggedOut) {
  put_on_clipboard({});
  Paste paste;
  const Reply empty = paste.call("read");
  EXPECT_TRUE(empty.ok);
  // An empty clipboard is a normal answer for the page, not an error.
  EXPECT_EQ(empty.body, "null");

  TempFolder folder;
  // The file really exists, so the refusal below comes from the missing drag service, left empty
  // in Paste, and not from a bad path.
  write_file(folder.path() / L"shot.png", "png");
  const Reply dragged = paste.call(
      "drag_file", nlohmann::json{{"path", TempFolder::utf8(folder.path() / L"shot.png")}}.dump());
  EXPECT_FALSE(dragged.ok);
  EXPECT_EQ(dragged.body, "Dragging files out is not available here");
}

}  // namespace
}  // namespace kelvarn
