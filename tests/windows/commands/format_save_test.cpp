// Images saved in the holster's format on Windows: a pasted PNG converted to JPEG or WebP, with
// the format's extension, under a name that replaces nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../platform/temp_folder.h"
#include "dispatch_call.h"
#include "tests/shared/small_png.h"

namespace kelvarn {
namespace {

using test::small_png_base64;
using windows_test::call;
using windows_test::json_string;
using windows_test::TempFolder;

// The picture is the same PNG for every format, and only the name and format vary. Under keepBoth
// a taken name would get a number, so the tests rely on a new folder to get the plain name.
Reply save_as(const TempFolder& folder, const std::string& name, const std::string& format) {
  return call(
      "save_image_as",
      "{\"folderPath\":" + json_string(folder.utf8()) + ",\"filename\":" + json_string(name) +
          ",\"base64Data\":" + json_string(small_png_base64()) +
          ",\"onExisting\":\"keepBoth\",\"format\":" + json_string(format) + ",\"quality\":90}");
}

// Text mode on Windows would change line ends and could stop at a 0x1A byte, both of which can
// occur in image data.
std::string read(const TempFolder& folder, const std::string& name) {
  std::ifstream in(folder.path() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WindowsSaveImageAs, WritesTheFormatAskedForUnderItsExtension) {
  struct Case {
    const char* format;
    const char* saved;
    std::string magic;
    // Offset of the signature in the file. WebP starts with "RIFF" and a four-byte size, so its
    // own mark is at 4 + 4 = 8.
    std::size_t magic_at;
  };
  const Case cases[] = {
      {"jpeg", "shot.jpg", "\xFF\xD8\xFF", 0},
      {"webp", "shot.webp", "WEBP", 8},
      {"png", "shot.png", "\x89PNG", 0},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const Reply reply = save_as(folder, "shot", c.format);
    ASSERT_TRUE(reply.ok) << c.format << ": " << reply.body;
    EXPECT_EQ(reply.body, std::string(R"({"saved":")") + c.saved + "\"}") << c.format;
    const std::string bytes = read(folder, c.saved);
    // Ensures that substr starts inside the data, as it throws beyond the end, and that the file
    // holds more than its signature.
    ASSERT_GT(bytes.size(), c.magic_at + c.magic.size()) << c.format;
    EXPECT_EQ(bytes.substr(c.magic_at, c.magic.size()), c.magic) << c.format;
  }
}

// The same picture and name are accepted with the other formats, so the refusal is due to the
// format alone.
TEST(WindowsSaveImageAs, AFormatItDoesNotKnowIsRefused) {
  TempFolder folder;
  const Reply reply = save_as(folder, "shot", "gif");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, R"(format must be "png", "jpeg" or "webp")");
}

}  // namespace
}  // namespace kelvarn
