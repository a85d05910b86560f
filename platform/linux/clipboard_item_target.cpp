#include "platform/linux/clipboard_item_target.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/clipboard_file_list.h"
#include "platform/clipboard_reader.h"
#include "platform/glib_ptr.h"

namespace kelvarn {
namespace {

struct KnownTarget {
  std::string_view name;
  ClipboardItemKind kind;
};

// In order of preference after the image targets.
constexpr std::array<KnownTarget, 7> kOtherTargets = {{
    {"x-special/gnome-copied-files", ClipboardItemKind::CopiedFiles},
    {"text/uri-list", ClipboardItemKind::UriList},
    {"UTF8_STRING", ClipboardItemKind::Utf8Text},
    {"text/plain;charset=utf-8", ClipboardItemKind::Utf8Text},
    {"text/plain", ClipboardItemKind::Utf8Text},
    {"STRING", ClipboardItemKind::Latin1Text},
    {"TEXT", ClipboardItemKind::Latin1Text},
}};

// What a web browser offers a dragged picture's own bytes under, whatever their format.
constexpr std::string_view kUnnamedBytes = "application/octet-stream";

bool is_text(ClipboardItemKind kind) {
  return kind == ClipboardItemKind::Utf8Text || kind == ClipboardItemKind::Latin1Text;
}

bool is_offered(std::span<const std::string> offered, std::string_view name) {
  return std::find(offered.begin(), offered.end(), name) != offered.end();
}

Result<ClipboardItem> text_item(std::string text) {
  if (text.empty()) return no_clipboard_text();
  return ClipboardItem{ClipboardText{std::move(text)}};
}

// Some owners count the C string's terminating NUL in the text they send.
std::span<const std::uint8_t> without_terminator(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  return bytes;
}

// A NUL inside is no character of the text: it counts as a bad sequence.
Result<ClipboardItem> utf8_text(std::span<const std::uint8_t> bytes) {
  bytes = without_terminator(bytes);
  const auto* data = reinterpret_cast<const gchar*>(bytes.data());
  const auto size = static_cast<gssize>(bytes.size());
  if (g_utf8_validate(data, size, nullptr)) return text_item(std::string(data, bytes.size()));
  GCharPtr valid(g_utf8_make_valid(data, size));
  return text_item(valid ? std::string(valid.get()) : std::string());
}

Result<ClipboardItem> latin1_text(std::span<const std::uint8_t> bytes) {
  // An empty answer may come without any buffer, which g_convert refuses.
  if (bytes.empty()) return text_item({});
  gsize written = 0;
  GCharPtr converted(g_convert(reinterpret_cast<const gchar*>(bytes.data()),
                               static_cast<gssize>(bytes.size()), "UTF-8", "ISO-8859-1", nullptr,
                               &written, nullptr));
  if (!converted)
    return make_error(ErrorCode::unusable_item, "The clipboard's text cannot be read");
  return utf8_text({reinterpret_cast<const std::uint8_t*>(converted.get()), written});
}

template <class Parsed>
Result<ClipboardItem> as_item(Result<Parsed> parsed) {
  if (!parsed) return parsed.failure();
  return ClipboardItem{std::move(parsed).value()};
}

}  // namespace

std::optional<ClipboardItemTarget> pick_item_target(std::span<const std::string> offered,
                                                    std::span<const std::string> readable) {
  if (std::optional<ClipboardImageTarget> image = pick_image_target(offered, readable)) {
    // Braced initialisers run left to right, so the name is copied before the image it belongs to
    // is moved from.
    return ClipboardItemTarget{image->name, ClipboardItemKind::Image, std::move(*image)};
  }
  // The loop is over the table, so its order decides and not the owner's: with STRING offered
  // before text/uri-list, the URI list is still chosen.
  for (const KnownTarget& known : kOtherTargets) {
    if (is_offered(offered, known.name)) {
      return ClipboardItemTarget{std::string(known.name), known.kind, {}};
    }
  }
  return std::nullopt;
}

std::vector<ClipboardItemTarget> pick_drop_targets(std::span<const std::string> offered,
                                                   std::span<const std::string> readable) {
  std::vector<ClipboardItemTarget> targets;
  if (std::optional<ClipboardImageTarget> image = pick_image_target(offered, readable)) {
    targets.push_back({image->name, ClipboardItemKind::Image, std::move(*image)});
  }
  const auto add_known = [&](bool text) {
    for (const KnownTarget& known : kOtherTargets) {
      if (is_text(known.kind) == text && is_offered(offered, known.name)) {
        targets.push_back({std::string(known.name), known.kind, {}});
      }
    }
  };
  add_known(false);
  if (is_offered(offered, kUnnamedBytes)) {
    targets.push_back({std::string(kUnnamedBytes),
                       ClipboardItemKind::Image,
                       {std::string(kUnnamedBytes), ClipboardImageKind::FromBytes}});
  }
  add_known(true);
  return targets;
}

bool may_try_next(const ClipboardItemTarget& target, std::span<const std::uint8_t> bytes) {
  return target.kind != ClipboardItemKind::Image || !image_target_of_bytes(bytes).has_value();
}

Result<ClipboardItem> decode_clipboard_item(const ClipboardItemTarget& target,
                                            std::span<const std::uint8_t> bytes, PixelNeed need) {
  switch (target.kind) {
    case ClipboardItemKind::Image:
      return as_item(decode_clipboard_image(target.image, bytes, need));
    case ClipboardItemKind::CopiedFiles:
      return as_item(parse_copied_files(bytes));
    case ClipboardItemKind::UriList:
      return as_item(parse_uri_list(bytes));
    case ClipboardItemKind::Utf8Text:
      return utf8_text(bytes);
    case ClipboardItemKind::Latin1Text:
      return latin1_text(bytes);
  }
  return nothing_to_save();
}

}  // namespace kelvarn
