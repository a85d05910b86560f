// Images that claim an absurd size must be refused before the loader allocates or decodes them.
// Each decode runs in a child process whose peak memory is compared before and after.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/glib_ptr.h"
#include "platform/linux/clipboard_image_decoder.h"

namespace kelvarn {
namespace {

// Far below what the claimed pictures would take, far above what refusing them needs.
constexpr long kPeakGrowthLimitKb = 64 * 1024;

// The defaults are the failing answer: a child that crashes or sends nothing leaves decoded true
// and the growth at -1, and the test rejects both.
struct Outcome {
  bool decoded = true;
  long peak_growth_kb = -1;
};

// On Linux ru_maxrss is the highest resident size so far, in kilobytes. It doesn't fall when
// memory is freed, so a buffer that was allocated, touched and released still shows.
long peak_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The peak only rises, so a large decode in this process would hide the growth of a later one. A
// child for each case keeps the measurements apart, and a crash in the loader ends only that
// child.
Outcome decode_in_child(const std::string& mime, const std::vector<std::uint8_t>& bytes) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const long before = peak_rss_kb();
    const bool decoded = decode_clipboard_image({mime, ClipboardImageKind::Pixbuf}, bytes).ok();
    const Outcome outcome{decoded, peak_rss_kb() - before};
    (void)!write(channel[1], &outcome, sizeof outcome);
    // _exit leaves at once, so the child neither runs the remaining tests nor flushes output
    // buffers copied from the parent.
    _exit(0);
  }
  // The parent must drop its own write end before reading: with it open, a child that died without
  // writing would leave read waiting forever.
  close(channel[1]);
  Outcome outcome;
  if (child < 0 || read(channel[0], &outcome, sizeof outcome) != sizeof outcome) outcome = {};
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return outcome;
}

// A small real JPEG whose frame header then claims width x height.
std::vector<std::uint8_t> jpeg_claiming(std::uint16_t width, std::uint16_t height) {
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16));
  gdk_pixbuf_fill(pixbuf.get(), 0xff000000);
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", nullptr, nullptr)) return {};
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  // In a baseline frame header the marker FF C0 is followed by two length bytes, one precision
  // byte, then height and width, high byte first. For example, 65500 is 0xFFDC and is stored as FF
  // DC. The loop bound keeps i + 8 inside the data.
  for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<std::uint8_t>(height);
      bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<std::uint8_t>(width);
      return bytes;
    }
  }
  return {};
}

std::vector<std::uint8_t> text_bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(ClipboardImageMemory, ClaimedHugeSizesAreRefusedWithoutTheirMemory) {
  struct Case {
    const char* name;
    std::string mime;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"JPEG 65500 x 65500", "image/jpeg", jpeg_claiming(65500, 65500)},
      {"SVG 100000 x 100000", "image/svg+xml",
       text_bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                  "<rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>")},
  };
  for (const Case& c : cases) {
    // jpeg_claiming returns nothing when the JPEG can't be built or has no such header, and
    // refusing empty bytes would prove nothing about size.
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    const Outcome outcome = decode_in_child(c.mime, c.bytes);
    ASSERT_GE(outcome.peak_growth_kb, 0) << c.name << ": the child gave no answer";
    EXPECT_FALSE(outcome.decoded) << c.name;
    EXPECT_LT(outcome.peak_growth_kb, kPeakGrowthLimitKb) << c.name;
  }
}

}  // namespace
}  // namespace kelvarn
