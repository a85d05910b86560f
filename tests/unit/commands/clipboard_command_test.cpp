// get_clipboard_image through the dispatcher, with a reader that hands over a chosen outcome.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codec/base64.h"
#include "codec/png_decoder.h"
#include "commands/clipboard_command.h"
#include "commands/dispatcher.h"
#include "platform/clipboard_reader.h"
#include "test_support.h"

namespace kelvarn {
namespace {

using testing::make_invocation;
using testing::Replies;

// Answers later, when the test says so, as the real reader does from the main loop.
class FakeClipboardReader final : public ClipboardReader {
 public:
  // The outcome, an image or an error, is fixed here and is the same for every request to this
  // reader.
  explicit FakeClipboardReader(Result<ClipboardImage> image) : image_(std::move(image)) {}

  void read_image(std::function<void(Result<ClipboardImage>)> done) override {
    // Stores the callback without calling it, so a command that expected its answer at once would
    // be noticed.
    pending_.push_back(std::move(done));
  }
  void deliver() {
    // Each callback receives a copy, so the stored outcome is intact for a later request. Clearing
    // the list afterwards keeps a callback from being answered twice.
    for (auto& done : pending_) done(image_);
    pending_.clear();
  }
  std::size_t waiting() const { return pending_.size(); }

 private:
  Result<ClipboardImage> image_;
  std::vector<std::function<void(Result<ClipboardImage>)>> pending_;
};

// Runs one command up to its reply and checks the timing on the way: nothing before the reader
// delivers, exactly one reply after.
Reply paste(FakeClipboardReader& reader, const char* command = "get_clipboard_image") {
  CommandServices services;
  // A plain pointer; the reader belongs to the test and outlives the dispatcher, which ends with
  // this function.
  services.clipboard = &reader;
  CommandDispatcher dispatcher(services);
  auto replies = std::make_shared<Replies>();
  Invocation invocation = make_invocation(command, "{}", replies);
  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_TRUE(replies->received.empty()) << "the reply waits for the reader";
  EXPECT_EQ(reader.waiting(), 1u);
  reader.deliver();
  EXPECT_EQ(replies->received.size(), 1u);
  // The expectation above does not stop the function, so a missing reply has to be handled here.
  return replies->received.empty() ? Reply{} : replies->received[0];
}

ClipboardImage image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
  // The second part stays empty, meaning that no finished PNG came with the pixels and the command
  // has to encode them.
  return ClipboardImage{{width, height, std::move(pixels)}, {}};
}

TEST(GetClipboardImage, AReaderFailureResolvesNull) {
  FakeClipboardReader reader(no_clipboard_image());
  const Reply reply = paste(reader);
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.body, "null");
}

// What each way of reading answers for each kind of failure the reader reports.
struct FailureCase {
  Error reader_error;
  bool take_resolves_null;
  std::string take_rejection;
};

class ReaderFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailureTest, GetAnswersNullAndTakeSaysWhy) {
  const FailureCase& c = GetParam();
  FakeClipboardReader get_reader(c.reader_error);
  const Reply got = paste(get_reader);
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.body, "null");

  FakeClipboardReader take_reader(c.reader_error);
  const Reply taken = paste(take_reader, "take_clipboard_image");
  EXPECT_EQ(taken.ok, c.take_resolves_null);
  EXPECT_EQ(taken.body, c.take_resolves_null ? "null" : c.take_rejection);
}

const std::string kDamaged(kClipboardImageDamaged);
const std::string kTooLarge(kClipboardImageTooLarge);

INSTANTIATE_TEST_SUITE_P(
    Failures, ReaderFailureTest,
    ::testing::Values(
        FailureCase{no_clipboard_image(), true, ""}, FailureCase{no_clipboard(), true, ""},
        FailureCase{clipboard_not_asked(), true, ""},
        FailureCase{clipboard_owner_silent(), true, ""},
        FailureCase{make_error(ErrorCode::image_too_large, "Image too large: 100000 x 100000"),
                    false, kTooLarge},
        FailureCase{make_error("Damaged PNG file: truncated"), false, kDamaged},
        FailureCase{make_error("The clipboard's PNG entry is not a PNG file"), false, kDamaged},
        FailureCase{make_error("Unsupported bitmap bit count: 7"), false, kDamaged},
        FailureCase{make_error("The clipboard image cannot be decoded: bad header"), false,
                    kDamaged},
        // The code decides, whatever the text says.
        FailureCase{make_error(ErrorCode::nothing_on_clipboard, "Reworded"), true, ""},
        FailureCase{make_error(ErrorCode::image_too_large, "Reworded"), false, kTooLarge},
        FailureCase{make_error(std::string(kNoClipboardImage)), false, kDamaged},
        FailureCase{make_error("Image too large: 100000 x 100000"), false, kDamaged}));

// Every code a reader may give, and what it means to the user.
TEST(ClipboardFailure, FollowsTheReadersCode) {
  const std::vector<std::pair<ErrorCode, ClipboardFailure>> cases = {
      {ErrorCode::nothing_on_clipboard, ClipboardFailure::NothingToTake},
      {ErrorCode::no_clipboard, ClipboardFailure::NothingToTake},
      {ErrorCode::timed_out, ClipboardFailure::NothingToTake},
      {ErrorCode::image_too_large, ClipboardFailure::TooLarge},
      {ErrorCode::too_much_data, ClipboardFailure::Damaged},
      {ErrorCode::unusable_item, ClipboardFailure::Damaged},
      {ErrorCode::failed, ClipboardFailure::Damaged},
      {ErrorCode::cancelled, ClipboardFailure::Damaged},
  };
  for (const auto& [code, failure] : cases) {
    EXPECT_EQ(clipboard_failure(code), failure) << static_cast<int>(code);
  }
}

TEST(TakeClipboardImage, AnImageComesBackAsGetGivesIt) {
  std::vector<std::uint8_t> pixels(4 * 3 * 4, 0x42);
  FakeClipboardReader get_reader(image(4, 3, pixels));
  FakeClipboardReader take_reader(image(4, 3, pixels));
  const Reply got = paste(get_reader);
  const Reply taken = paste(take_reader, "take_clipboard_image");
  EXPECT_TRUE(taken.ok);
  EXPECT_EQ(taken.body, got.body);
  // Two null replies would also be equal; the opening quote shows that an image was sent.
  EXPECT_EQ(taken.body.front(), '"');
}

struct ShortCase {
  std::uint32_t width;
  std::uint32_t height;
  // Fewer than width * height * 4 in each case. Cut to 32 bits, 65536 * 16384 * 4 becomes 0 and
  // the largest size becomes 4, so the 16 and 64 bytes given there would wrongly seem enough.
  std::size_t bytes;
};

class ShortPixelsTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortPixelsTest, RejectsWithTheBufferText) {
  const ShortCase& c = GetParam();
  FakeClipboardReader reader(image(c.width, c.height, std::vector<std::uint8_t>(c.bytes, 7)));
  const Reply reply = paste(reader);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Failed to construct image buffer");
}

// The last cases would overflow a 32-bit product and wrap to a small number.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortPixelsTest,
                         ::testing::Values(ShortCase{1, 1, 3}, ShortCase{2, 2, 15},
                                           ShortCase{100, 100, 0}, ShortCase{65536, 16384, 16},
                                           ShortCase{0xFFFFFFFFu, 0xFFFFFFFFu, 64}));

// Zero pixels need zero bytes, so the length check passes and the refusal has to come from the
// encoder. Its wording is left open, apart from not being the buffer text.
TEST(GetClipboardImage, AZeroSizedImageRejectsWithTheEncodersText) {
  FakeClipboardReader reader(image(0, 5, {}));
  const Reply reply = paste(reader);
  EXPECT_FALSE(reply.ok);
  EXPECT_FALSE(reply.body.empty());
  EXPECT_NE(reply.body, "Failed to construct image buffer");
}

std::vector<std::uint8_t> decode_reply(const Reply& reply) {
  EXPECT_TRUE(reply.ok) << reply.body;
  EXPECT_GE(reply.body.size(), 2u);
  EXPECT_EQ(reply.body.front(), '"');
  EXPECT_EQ(reply.body.back(), '"');
  // Expectations do not end the function, and a shorter body would make the length below wrap
  // around.
  if (reply.body.size() < 2) return {};
  // Base64 has no character that JSON must escape, so cutting off the quotes is enough to get the
  // text.
  Result<std::vector<std::uint8_t>> png =
      base64_decode(std::string_view(reply.body).substr(1, reply.body.size() - 2));
  EXPECT_TRUE(png.ok());
  return png ? *png : std::vector<std::uint8_t>{};
}

TEST(GetClipboardImage, OnePixelComesBackAsTheSamePixel) {
  // Four different values, so swapped channels or colours multiplied by alpha would show.
  FakeClipboardReader reader(image(1, 1, {0x12, 0x34, 0x56, 0x78}));
  const std::vector<std::uint8_t> png = decode_reply(paste(reader));
  Result<RgbaImage> decoded = decode_png_rgba8(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->width, 1u);
  EXPECT_EQ(decoded->height, 1u);
  EXPECT_EQ(decoded->pixels, (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78}));
}

TEST(GetClipboardImage, ExtraBytesAreIgnoredAndTheHeaderStatesRgba8) {
  // The image needs 24 bytes; five more follow.
  std::vector<std::uint8_t> pixels(3 * 2 * 4 + 5);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
  FakeClipboardReader reader(image(3, 2, pixels));
  const std::vector<std::uint8_t> png = decode_reply(paste(reader));
  // The signature takes 8 bytes and the IHDR chunk 25, so the header can be indexed below.
  ASSERT_GE(png.size(), 33u);
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  EXPECT_EQ(png[19], 3);  // width, big-endian at 16..19
  EXPECT_EQ(png[23], 2);  // height at 20..23
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 6);  // colour type RGBA
  Result<RgbaImage> decoded = decode_png_rgba8(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  // Drops the five extra bytes, leaving what the decoded image should hold.
  pixels.resize(3 * 2 * 4);
  EXPECT_EQ(decoded->pixels, pixels);
}

TEST(GetClipboardImage, TwoCallsWithTheSameImageGiveTheSameText) {
  std::vector<std::uint8_t> pixels(16 * 9 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  FakeClipboardReader reader(image(16, 9, pixels));
  const Reply first = paste(reader);
  // The second call gets a new dispatcher but the same reader, so equal text means the encoding
  // depends on the image alone.
  const Reply second = paste(reader);
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.body, second.body);
}

// The reader keeps a clipboard PNG that needs no re-encoding; it is handed on as it is.
TEST(GetClipboardImage, AKeptPngFileIsSentAsItIs) {
  ClipboardImage kept = image(1, 1, {1, 2, 3, 4});
  // These six bytes are no complete PNG, so decoding and encoding them again could not produce the
  // expected text.
  kept.png = {0x89, 'P', 'N', 'G', 0, 0xFF};
  FakeClipboardReader reader(kept);
  const Reply reply = paste(reader);
  EXPECT_TRUE(reply.ok);
  // 89 50 4E encodes to iVBO and 47 00 FF to RwD/. The slash has to stay unescaped.
  EXPECT_EQ(reply.body, "\"iVBORwD/\"");
}

}  // namespace
}  // namespace kelvarn
