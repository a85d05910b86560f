#include <glib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/fatal_criticals.h"
#include "platform/linux/clipboard_item_target.h"

namespace {

// The text targets an owner can offer, one for each way their bytes are read.
const std::array<kelvarn::ClipboardItemTarget, 2>& text_targets() {
  static const std::array<kelvarn::ClipboardItemTarget, 2> targets = {{
      {"UTF8_STRING", kelvarn::ClipboardItemKind::Utf8Text, {}},
      {"STRING", kelvarn::ClipboardItemKind::Latin1Text, {}},
  }};
  return targets;
}

// NUL included: g_utf8_validate takes it for a bad byte.
bool is_utf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kelvarn::fuzz::make_criticals_fatal();
  return 0;
}

// The first byte picks the target's encoding; the rest is what the clipboard owner sent. Text
// that is taken is valid UTF-8 without NUL, with as many characters as a Latin-1 owner sent bytes
// before its terminating NULs, and text that was valid UTF-8 already comes through unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const kelvarn::ClipboardItemTarget& target = text_targets()[data[0] & 1];
  // Nothing sent comes as no buffer at all, as an empty read gives it.
  const std::span<const std::uint8_t> bytes =
      size > 1 ? std::span<const std::uint8_t>(data + 1, size - 1)
               : std::span<const std::uint8_t>();
  std::string_view sent(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!sent.empty() && sent.back() == '\0') sent.remove_suffix(1);
  const auto item = kelvarn::decode_clipboard_item(target, bytes);
  if (!item) {
    if (!sent.empty()) std::abort();
    return 0;
  }
  const auto* text = std::get_if<kelvarn::ClipboardText>(&*item);
  if (text == nullptr || text->text.empty() || !is_utf8(text->text)) std::abort();
  if (target.kind == kelvarn::ClipboardItemKind::Latin1Text &&
      g_utf8_strlen(text->text.data(), static_cast<gssize>(text->text.size())) !=
          static_cast<glong>(sent.size())) {
    std::abort();
  }
  if (target.kind == kelvarn::ClipboardItemKind::Utf8Text && is_utf8(sent) && text->text != sent) {
    std::abort();
  }
  return 0;
}
