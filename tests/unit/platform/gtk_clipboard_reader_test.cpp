// The reader against a real X11 clipboard owner (xclip). Needs a display: every test skips itself
// when DISPLAY is unset, and GTK is started only then.

#include "platform/linux/gtk_clipboard_reader.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "codec/png_encoder.h"
#include "tests/unit/platform/display_fixture.h"
#include "tests/unit/platform/x11_display.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

using testing::x11_display_ready;

struct TempFile {
  fs::path path = fs::temp_directory_path() / ("kelvarn-clip-" + std::to_string(getpid()));
  ~TempFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  void write(const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

// Runs the main loop until the reader answers, with a guard so a broken reader cannot hang the run.
struct Outcome {
  int calls = 0;
  std::optional<Result<ClipboardImage>> result;
};

Outcome read_clipboard(GtkClipboardReader& reader) {
  Outcome outcome;
  reader.read_image([&outcome](Result<ClipboardImage> image) {
    ++outcome.calls;
    outcome.result.emplace(std::move(image));
  });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (outcome.calls == 0 && std::chrono::steady_clock::now() < give_up) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return outcome;
}

// The same for an item read; `to_save` picks the read for saving.
std::optional<Result<ClipboardItem>> read_item(GtkClipboardReader& reader, bool to_save) {
  int calls = 0;
  std::optional<Result<ClipboardItem>> result;
  auto done = [&](Result<ClipboardItem> item) {
    ++calls;
    result.emplace(std::move(item));
  };
  to_save ? reader.read_item_to_save(done) : reader.read_item(done);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (calls == 0 && std::chrono::steady_clock::now() < give_up) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  EXPECT_LE(calls, 1);
  return result;
}

// Noise, so that the PNG is large enough for the owner to send it in increments (INCR).
std::vector<std::uint8_t> test_png(std::vector<std::uint8_t>& pixels) {
  constexpr std::uint32_t kWidth = 400;
  constexpr std::uint32_t kHeight = 300;
  pixels.resize(kWidth * kHeight * 4);
  std::uint32_t state = 12345;
  for (auto& byte : pixels) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  Result<std::vector<std::uint8_t>> png = encode_png_rgba8(kWidth, kHeight, pixels);
  return png ? *png : std::vector<std::uint8_t>{};
}

class GtkClipboardReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVARN_NEED_DISPLAY();
    KELVARN_NEED_TOOL("xclip");
  }
};

TEST_F(GtkClipboardReaderTest, ReadsAPngEntryAgainAndAgain) {
  std::vector<std::uint8_t> pixels;
  TempFile file;
  const std::vector<std::uint8_t> png = test_png(pixels);
  ASSERT_GT(png.size(), 256u * 1024u);
  file.write(png);
  ClipboardOwner owner("image/png", file.path);
  GtkClipboardReader reader;

  for (int paste = 0; paste < 3; ++paste) {
    Outcome outcome = read_clipboard(reader);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.result->ok()) << "paste " << paste << ": " << outcome.result->error();
    EXPECT_EQ(outcome.result->value().width, 400u);
    EXPECT_EQ(outcome.result->value().height, 300u);
    EXPECT_EQ(outcome.result->value().pixels, pixels);
  }
}

// Shown, an item has its pixels; read for saving, the owner's file alone, unchanged.
TEST_F(GtkClipboardReaderTest, AnItemReadForSavingKeepsThePngWithoutPixels) {
  std::vector<std::uint8_t> pixels;
  TempFile file;
  const std::vector<std::uint8_t> png = test_png(pixels);
  file.write(png);
  ClipboardOwner owner("image/png", file.path);
  GtkClipboardReader reader;
  for (const bool to_save : {false, true}) {
    const auto item = read_item(reader, to_save);
    ASSERT_TRUE(item.has_value() && item->ok()) << to_save;
    const auto* image = std::get_if<ClipboardImage>(&item->value());
    ASSERT_NE(image, nullptr) << to_save;
    EXPECT_EQ(image->width, 400u);
    EXPECT_EQ(image->height, 300u);
    EXPECT_EQ(image->png, png) << to_save;
    EXPECT_EQ(image->pixels, to_save ? std::vector<std::uint8_t>{} : pixels);
  }
}

// The PNG is asked for first; an owner without one is still read through its target list, and
// one that answers the PNG request with text is refused.
TEST_F(GtkClipboardReaderTest, AnItemIsTextWhenNoPngComesBack) {
  TempFile file;
  file.write({'h', 'e', 'l', 'l', 'o'});
  {
    ClipboardOwner owner("UTF8_STRING", file.path);
    GtkClipboardReader reader;
    const auto item = read_item(reader, true);
    ASSERT_TRUE(item.has_value() && item->ok());
    ASSERT_TRUE(std::holds_alternative<ClipboardText>(item->value()));
    EXPECT_EQ(std::get<ClipboardText>(item->value()).text, "hello");
  }
  ClipboardOwner owner("image/png", file.path);
  GtkClipboardReader reader;
  const auto item = read_item(reader, true);
  ASSERT_TRUE(item.has_value());
  ASSERT_FALSE(item->ok());
  EXPECT_EQ(item->error(), "The clipboard's PNG entry is not a PNG file");
}

TEST_F(GtkClipboardReaderTest, ReadsABmpEntryWhenThereIsNoPng) {
  // 2 x 1, 24 bits: blue-green-red triples, one row padded to four bytes.
  std::vector<std::uint8_t> bmp;
  const auto put = [&bmp](std::initializer_list<std::uint32_t> values, int bytes) {
    for (const std::uint32_t value : values) {
      for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  };
  bmp = {'B', 'M'};
  put({62, 0, 54}, 4);         // file size, reserved, offset of the pixels
  put({40, 2, 1}, 4);          // info header size, width, height
  put({1, 24}, 2);             // planes, bits per pixel
  put({0, 8, 0, 0, 0, 0}, 4);  // no compression, pixel bytes, resolution, colours
  bmp.insert(bmp.end(), {3, 2, 1, 6, 5, 4, 0, 0});
  TempFile file;
  file.write(bmp);
  ClipboardOwner owner("image/bmp", file.path);
  GtkClipboardReader reader;

  Outcome outcome = read_clipboard(reader);
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_TRUE(outcome.result->ok()) << outcome.result->error();
  EXPECT_EQ(outcome.result->value().pixels,
            (std::vector<std::uint8_t>{1, 2, 3, 0xFF, 4, 5, 6, 0xFF}));
}

TEST_F(GtkClipboardReaderTest, TextIsNoImage) {
  TempFile file;
  file.write({'h', 'e', 'l', 'l', 'o'});
  for (const char* target : {"UTF8_STRING", "image/png"}) {
    // xclip serving text under image/png is the owner that answers an image request with text.
    ClipboardOwner owner(target, file.path);
    GtkClipboardReader reader;
    Outcome outcome = read_clipboard(reader);
    ASSERT_EQ(outcome.calls, 1) << target;
    EXPECT_FALSE(outcome.result->ok()) << target;
  }
}

TEST_F(GtkClipboardReaderTest, AnOwnerThatDoesNotAnswerCountsAsNoImage) {
  std::vector<std::uint8_t> pixels;
  TempFile file;
  file.write(test_png(pixels));
  ClipboardOwner owner("image/png", file.path);
  owner.pause();
  GtkClipboardReader reader(std::chrono::milliseconds(300));

  Outcome outcome = read_clipboard(reader);
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_FALSE(outcome.result->ok());
  EXPECT_EQ(outcome.result->error(), "The clipboard owner did not answer in time");
  // The owner wakes up and answers late: the answer is dropped, the callback is not run again.
  owner.resume();
  spin_for(std::chrono::milliseconds(500));
  EXPECT_EQ(outcome.calls, 1);
}

// Whether any program owns the clipboard, asked from outside as ClipboardOwner asks.
bool clipboard_owned() {
  return std::system("xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1") == 0;
}

TEST_F(GtkClipboardReaderTest, MovedFilesEmptyTheClipboardOnlyWhileItHoldsThatVeryCut) {
  const ClipboardFiles moved{{"/tmp/a.txt", "/tmp/b.txt"}, true};
  const auto bound = std::chrono::milliseconds(500);
  GtkClipboardReader reader(bound);
  const auto owner_of = [](TempFile& file, const std::string& list) {
    file.write(std::vector<std::uint8_t>(list.begin(), list.end()));
    return std::make_unique<ClipboardOwner>("x-special/gnome-copied-files", file.path);
  };
  TempFile file;
  // The same files copied since, and another cut: left alone. Past the bound, the reader's look
  // at the clipboard has ended one way or the other.
  for (const std::string list :
       {"copy\nfile:///tmp/a.txt\nfile:///tmp/b.txt\n", "cut\nfile:///tmp/a.txt\n"}) {
    const auto owner = owner_of(file, list);
    reader.release_moved_files(moved);
    spin_for(bound * 2);
    EXPECT_TRUE(clipboard_owned()) << list;
  }
  const auto owner = owner_of(file, "cut\nfile:///tmp/a.txt\nfile:///tmp/b.txt\n");
  ASSERT_TRUE(clipboard_owned());
  reader.release_moved_files(moved);
  spin_for(bound * 2);
  EXPECT_FALSE(clipboard_owned());
}

}  // namespace
}  // namespace kelvarn
