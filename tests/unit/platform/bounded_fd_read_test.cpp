// Reading another program's answer through a pipe on the main loop: everything up to the end of
// the pipe, and hostile writers (too much, without end, never a byte) cut off at the bounds while
// the loop goes on serving other sources.

#include "platform/linux/bounded_fd_read.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard_reader.h"

namespace kelvarn {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// The write end, fed by a thread as another program would; closed when the writer is done.
class Writer {
 public:
  enum class Mode { SendThenClose, Endless, HoldOpenSilently };

  Writer(Mode mode, Bytes data) : mode_(mode), data_(std::move(data)) {
    if (pipe(fds_) != 0) ADD_FAILURE() << "no pipe";
    thread_ = std::thread([this] { run(); });
  }
  ~Writer() {
    stop_ = true;
    thread_.join();
    if (fds_[1] >= 0) close(fds_[1]);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The read end, handed to the reader (which closes it).
  int read_end() const { return fds_[0]; }
  // Whether the writer saw the pipe end (EPIPE) rather than stay blocked.
  bool cut_off() const { return cut_off_; }
  std::size_t written() const { return written_; }

 private:
  void run() {
    if (mode_ == Mode::HoldOpenSilently) {
      while (!stop_) std::this_thread::sleep_for(milliseconds(10));
      return;
    }
    do {
      if (!write_all(data_)) return;
    } while (mode_ == Mode::Endless && !stop_);
    close(std::exchange(fds_[1], -1));
  }

  bool write_all(const Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t put = write(fds_[1], data.data() + done, data.size() - done);
      if (put < 0) {
        cut_off_ = errno == EPIPE;
        return false;
      }
      done += static_cast<std::size_t>(put);
      written_ += static_cast<std::size_t>(put);
    }
    return true;
  }

  Mode mode_;
  Bytes data_;
  int fds_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_off_{false};
  std::atomic<std::size_t> written_{0};
};

struct Outcome {
  std::optional<Result<Bytes>> result;
  int calls = 0;
  int ticks = 0;  // how often a 10 ms timer ran meanwhile: the loop was never held up
};

Outcome read_on_loop(int fd, ReadBounds bounds) {
  Outcome outcome;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  const guint ticker = g_timeout_add(
      10,
      [](gpointer data) -> gboolean {
        ++static_cast<Outcome*>(data)->ticks;
        return G_SOURCE_CONTINUE;
      },
      &outcome);
  read_fd_bounded(fd, bounds, [&outcome, loop](Result<Bytes> result) {
    ++outcome.calls;
    outcome.result = std::move(result);
    g_main_loop_quit(loop);
  });
  if (outcome.calls == 0) g_main_loop_run(loop);
  // A second call would come now, if ever.
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  g_source_remove(ticker);
  g_main_loop_unref(loop);
  return outcome;
}

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

class BoundedFdReadTest : public ::testing::Test {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

TEST_F(BoundedFdReadTest, TakesEverythingUpToTheEndOfThePipe) {
  // Empty, small, and larger than a pipe holds at once (so it comes in many reads).
  for (const std::size_t size : {std::size_t{0}, std::size_t{17}, std::size_t{3} << 20}) {
    const Bytes sent = pattern(size);
    Writer writer(Writer::Mode::SendThenClose, sent);
    const Outcome outcome = read_on_loop(writer.read_end(), {8u << 20, std::chrono::seconds(10)});
    ASSERT_EQ(outcome.calls, 1) << size;
    ASSERT_TRUE(outcome.result->ok()) << outcome.result->error();
    EXPECT_EQ(outcome.result->value(), sent) << size;
  }
}

TEST_F(BoundedFdReadTest, HostileWritersAreCutOffAtTheBounds) {
  struct Case {
    const char* what;
    Writer::Mode mode;
    std::size_t chunk;
    ReadBounds bounds;
    std::string_view error;
    ErrorCode code;
  };
  const Case cases[] = {
      {"one byte over the size",
       Writer::Mode::SendThenClose,
       (1u << 20) + 1,
       {1u << 20, std::chrono::seconds(10)},
       kClipboardDataTooLarge,
       ErrorCode::too_much_data},
      {"without end",
       Writer::Mode::Endless,
       64u << 10,
       {4u << 20, std::chrono::seconds(10)},
       kClipboardDataTooLarge,
       ErrorCode::too_much_data},
      {"never a byte",
       Writer::Mode::HoldOpenSilently,
       0,
       {4u << 20, milliseconds(300)},
       kClipboardOwnerSilent,
       ErrorCode::timed_out},
  };
  for (const Case& c : cases) {
    Writer writer(c.mode, pattern(c.chunk));
    const auto begun = std::chrono::steady_clock::now();
    const Outcome outcome = read_on_loop(writer.read_end(), c.bounds);
    const auto took = std::chrono::steady_clock::now() - begun;
    ASSERT_EQ(outcome.calls, 1) << c.what;
    ASSERT_FALSE(outcome.result->ok()) << c.what;
    EXPECT_EQ(outcome.result->error(), c.error) << c.what;
    EXPECT_EQ(outcome.result->code(), c.code) << c.what;
    EXPECT_LT(took, std::chrono::seconds(5)) << c.what;
    if (c.mode == Writer::Mode::Endless) {
      // The read end is closed at the cut: the writer is told instead of blocking for ever,
      // having written little more than the bound.
      for (int i = 0; i < 200 && !writer.cut_off(); ++i)
        std::this_thread::sleep_for(milliseconds(10));
      EXPECT_TRUE(writer.cut_off()) << c.what;
      EXPECT_LT(writer.written(), c.bounds.max_bytes + c.chunk + (1u << 20)) << c.what;
    }
    if (c.mode == Writer::Mode::HoldOpenSilently) {
      EXPECT_GT(outcome.ticks, 5) << "the loop was held up while waiting";
    }
  }
}

TEST_F(BoundedFdReadTest, TheLoopRunsWhileASlowWriterTrickles) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([fd = fds[1]] {
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(milliseconds(30));
      const char byte = static_cast<char>('a' + i);
      if (write(fd, &byte, 1) != 1) break;
    }
    close(fd);
  });
  const Outcome outcome = read_on_loop(fds[0], {1024, std::chrono::seconds(10)});
  writer.join();
  ASSERT_TRUE(outcome.result->ok()) << outcome.result->error();
  EXPECT_EQ(std::string(outcome.result->value().begin(), outcome.result->value().end()),
            "abcdefghij");
  EXPECT_GT(outcome.ticks, 10);
}

TEST_F(BoundedFdReadTest, NoPipeIsAFailureAtOnce) {
  const Outcome outcome = read_on_loop(-1, {1024, std::chrono::seconds(10)});
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.result->ok());
}

}  // namespace
}  // namespace kelvarn
