#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fatal_criticals.h"
#include "platform/clipboard_reader.h"
#include "platform/linux/bounded_fd_read.h"
#include "platform/linux/clipboard_image_decoder.h"
#include "platform/linux/clipboard_item_target.h"
#include "platform/linux/offered_types.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Input {
  bool owner_ends = true;
  kelvarn::PixelNeed pixels = kelvarn::PixelNeed::Always;
  std::size_t max_bytes = 0;
  std::string_view offers;  // one type a line
  std::span<const std::uint8_t> sent;
};

// Two flag bytes (whether the owner ends its answer, the pixel need; the size bound), the offered
// types up to the first NUL, then the owner's answer.
std::optional<Input> split(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return std::nullopt;
  Input input;
  input.owner_ends = (data[0] & 1) == 0;
  input.pixels =
      (data[0] & 2) != 0 ? kelvarn::PixelNeed::UnlessFileKept : kelvarn::PixelNeed::Always;
  input.max_bytes = static_cast<std::size_t>(data[1]) * 16;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t nul = rest.find('\0');
  input.offers = rest.substr(0, nul);
  if (nul != std::string_view::npos) {
    input.sent = std::span<const std::uint8_t>(data + 2 + nul + 1, size - 2 - nul - 1);
  }
  return input;
}

// The offers as the compositor passes them on, one event a type.
kelvarn::OfferedTypes offered_types(std::string_view offers) {
  kelvarn::OfferedTypes types;
  while (!offers.empty()) {
    const std::size_t end = offers.find('\n');
    types.add(offers.substr(0, end));
    if (end == std::string_view::npos) break;
    offers.remove_prefix(end + 1);
  }
  return types;
}

void check_kept(const kelvarn::OfferedTypes& types) {
  const std::vector<std::string>& names = types.names();
  if (names.size() > kelvarn::OfferedTypes::kMaxTypes) std::abort();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty() || name.size() > kelvarn::OfferedTypes::kMaxNameLength) std::abort();
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c < 0x7f; })) {
      std::abort();
    }
    if (std::find(names.begin() + static_cast<std::ptrdiff_t>(i) + 1, names.end(), name) !=
        names.end()) {
      std::abort();
    }
  }
}

const std::vector<std::string>& readable_types() {
  static const std::vector<std::string> types = kelvarn::pixbuf_readable_types();
  return types;
}

// The owner's answer through a pipe, read as the data-control reader reads it: written whole, then
// the write end closed, or held open past the time bound.
kelvarn::Result<Bytes> read_through_pipe(const Input& input) {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) std::abort();
  // The answer fits in the pipe's buffer (the inputs are small), so this never blocks.
  if (!input.sent.empty() && write(fds[1], input.sent.data(), input.sent.size()) !=
                                 static_cast<ssize_t>(input.sent.size())) {
    std::abort();
  }
  if (input.owner_ends) close(std::exchange(fds[1], -1));
  std::optional<kelvarn::Result<Bytes>> outcome;
  int calls = 0;
  const kelvarn::ReadBounds bounds{input.max_bytes,
                                   std::chrono::milliseconds(input.owner_ends ? 60'000 : 0)};
  kelvarn::read_fd_bounded(fds[0], bounds, [&](kelvarn::Result<Bytes> bytes) {
    ++calls;
    outcome.emplace(std::move(bytes));
  });
  while (!outcome) g_main_context_iteration(nullptr, TRUE);
  // Whatever the loop still holds for this read must not call back again.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  if (fds[1] >= 0) close(fds[1]);
  if (calls != 1) std::abort();
  return std::move(*outcome);
}

void check_read(const Input& input, const kelvarn::Result<Bytes>& bytes) {
  const bool too_large = input.sent.size() > input.max_bytes;
  if (bytes) {
    if (!input.owner_ends || too_large) std::abort();
    if (!std::equal(bytes->begin(), bytes->end(), input.sent.begin(), input.sent.end()))
      std::abort();
    return;
  }
  if (bytes.code() == kelvarn::ErrorCode::too_much_data) {
    if (!too_large) std::abort();
  } else if (bytes.code() != kelvarn::ErrorCode::timed_out || input.owner_ends) {
    std::abort();
  }
}

void check_item(const kelvarn::Result<kelvarn::ClipboardItem>& item) {
  if (!item) {
    if (item.error().empty()) std::abort();
    return;
  }
  if (const auto* text = std::get_if<kelvarn::ClipboardText>(&*item)) {
    if (text->text.empty() ||
        !g_utf8_validate(text->text.data(), static_cast<gssize>(text->text.size()), nullptr)) {
      std::abort();
    }
  } else if (const auto* files = std::get_if<kelvarn::ClipboardFiles>(&*item)) {
    if (files->paths.empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A read end closed before the writer is done must not end the run.
  signal(SIGPIPE, SIG_IGN);
  kelvarn::fuzz::make_criticals_fatal();
  return 0;
}

// Another program's offer and answer over the data-control path: the types it offers are kept
// within bounds, the item's target is one of them, its answer is read within the size and time
// bounds through a pipe on the main loop, and the bytes become the one clipboard item.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Input> input = split(data, size);
  if (!input) return 0;
  const kelvarn::OfferedTypes types = offered_types(input->offers);
  check_kept(types);
  const auto target = kelvarn::pick_item_target(types.names(), readable_types());
  if (!target) return 0;
  const std::vector<std::string>& names = types.names();
  if (std::find(names.begin(), names.end(), target->name) == names.end()) std::abort();
  const kelvarn::Result<Bytes> bytes = read_through_pipe(*input);
  check_read(*input, bytes);
  if (bytes) check_item(kelvarn::decode_clipboard_item(*target, *bytes, input->pixels));
  return 0;
}
