#include "platform/linux/bounded_fd_read.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/clipboard_reader.h"

namespace kelvarn {
namespace {

struct PendingFdRead {
  int fd = -1;
  ReadBounds bounds;
  std::vector<std::uint8_t> bytes;
  std::function<void(Result<std::vector<std::uint8_t>>)> done;
  guint watch_id = 0;
  guint timeout_id = 0;
  bool finished = false;

  void finish(Result<std::vector<std::uint8_t>> result) {
    if (finished) return;
    finished = true;
    // A source whose own callback is running has already zeroed its id, so this removes just the
    // other one.
    if (watch_id != 0) g_source_remove(std::exchange(watch_id, 0));
    if (timeout_id != 0) g_source_remove(std::exchange(timeout_id, 0));
    // Closing our end makes a writer that goes on get EPIPE rather than block for ever.
    if (fd >= 0) close(std::exchange(fd, -1));
    bytes.shrink_to_fit();
    // Moved to a local so that what the callback captured is freed when finish returns, not when
    // the last source lets go of the state.
    auto callback = std::move(done);
    try {
      if (callback) callback(std::move(result));
    } catch (...) {
      // Nothing may unwind into the main loop.
    }
  }
};

using PendingPtr = std::shared_ptr<PendingFdRead>;

// The heap copy of the shared_ptr is one source's share of the state; GLib passes it to release
// when that source is destroyed.
gpointer hold(const PendingPtr& pending) {
  return new PendingPtr(pending);
}

void release(gpointer data) {
  delete static_cast<PendingPtr*>(data);
}

// Takes in what is there now; true while more may come.
bool take_available(PendingFdRead& pending) {
  std::array<std::uint8_t, 64 * 1024> chunk{};
  for (;;) {
    const ssize_t got = read(pending.fd, chunk.data(), chunk.size());
    if (got > 0) {
      const auto count = static_cast<std::size_t>(got);
      if (pending.bytes.size() + count > pending.bounds.max_bytes) {
        pending.finish(make_error(ErrorCode::too_much_data, std::string(kClipboardDataTooLarge)));
        return false;
      }
      pending.bytes.insert(pending.bytes.end(), chunk.begin(), chunk.begin() + got);
      continue;
    }
    if (got == 0) {
      pending.finish(std::move(pending.bytes));
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    pending.finish(
        make_error(std::string("The clipboard's data cannot be read: ") + std::strerror(errno)));
    return false;
  }
}

gboolean on_readable(gint, GIOCondition, gpointer data) {
  PendingFdRead& pending = **static_cast<PendingPtr*>(data);
  if (pending.finished) return G_SOURCE_REMOVE;
  // This source ends by returning G_SOURCE_REMOVE, not through finish.
  const guint self = std::exchange(pending.watch_id, 0);
  if (!take_available(pending)) return G_SOURCE_REMOVE;
  // Put back only when the read goes on, so that a later timeout can remove this source.
  pending.watch_id = self;
  return G_SOURCE_CONTINUE;
}

gboolean on_timeout(gpointer data) {
  PendingFdRead& pending = **static_cast<PendingPtr*>(data);
  pending.timeout_id = 0;
  pending.finish(clipboard_owner_silent());
  return G_SOURCE_REMOVE;
}

}  // namespace

void read_fd_bounded(int fd, ReadBounds bounds,
                     std::function<void(Result<std::vector<std::uint8_t>>)> done) {
  auto pending = std::make_shared<PendingFdRead>();
  pending->fd = fd;
  pending->bounds = bounds;
  pending->done = std::move(done);
  // Failures found before the sources exist reach done before read_fd_bounded returns, so a caller
  // must be ready for that.
  if (fd < 0) {
    pending->finish(make_error("The clipboard's data cannot be read: no pipe"));
    return;
  }
  GError* error = nullptr;
  // take_available reads until EAGAIN; on a blocking pipe that last read would stall the main
  // loop.
  if (!g_unix_set_fd_nonblocking(fd, TRUE, &error)) {
    const std::string why = error ? error->message : "unknown error";
    g_clear_error(&error);
    pending->finish(make_error("The clipboard's data cannot be read: " + why));
    return;
  }
  // A negative bound would wrap to a huge unsigned value; it becomes 0 instead, a timeout that is
  // due at once.
  const auto bound_ms = static_cast<guint>(bounds.time.count() > 0 ? bounds.time.count() : 0);
  pending->timeout_id =
      g_timeout_add_full(G_PRIORITY_DEFAULT, bound_ms, on_timeout, hold(pending), release);
  pending->watch_id = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd,
                                         static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                         on_readable, hold(pending), release);
}

}  // namespace kelvarn
