/*
 * Decides whether the watch takes a clipboard item. WatchFilter::take checks the kind against the
 * choice, then compares the item's fingerprint with the last one taken and stores it if it
 * differs. Just one is remembered, so contents A, B, A are taken three times.
 */
#include "quicksave/clipboard_watch.h"

#include <functional>
#include <string>
#include <string_view>

namespace kelvarn {
namespace {

// std::hash may give other values in another run of the program, so the result is for comparing in
// memory, not for storing.
std::uint64_t hash_bytes(const void* data, std::size_t size) {
  return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
}

// Mixes the next value into a running hash (the boost hash_combine step, on 64 bits).
std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

ItemFingerprint image_fingerprint(const ClipboardImage& image) {
  // The pixels, not the owner's file: the same picture offered as PNG or BMP is the same content.
  std::uint64_t hash = hash_bytes(image.pixels.data(), image.pixels.size());
  // One-coloured images of 2 by 3 and 3 by 2 have the same pixel bytes; the dimensions tell them
  // apart.
  hash = combine(hash, image.width);
  hash = combine(hash, image.height);
  return {0, image.pixels.size(), hash};
}

ItemFingerprint files_fingerprint(const ClipboardFiles& files) {
  std::uint64_t hash = files.paths.size();
  std::size_t size = 0;
  for (const std::string& path : files.paths) {
    // Each path is hashed by itself, so the lists "ab", "c" and "a", "bc" differ although their
    // joined text is the same.
    hash = combine(hash, hash_bytes(path.data(), path.size()));
    size += path.size();
  }
  return {1, size, hash};
}

ItemFingerprint text_fingerprint(const ClipboardText& text) {
  return {2, text.text.size(), hash_bytes(text.text.data(), text.text.size())};
}

bool kind_chosen(const ClipboardItem& item, WatchChoice choice) {
  if (!choice.on) return false;
  return std::holds_alternative<ClipboardImage>(item) || choice.text_and_files;
}

}  // namespace

ItemFingerprint fingerprint_of(const ClipboardItem& item) {
  if (const auto* image = std::get_if<ClipboardImage>(&item)) return image_fingerprint(*image);
  if (const auto* files = std::get_if<ClipboardFiles>(&item)) return files_fingerprint(*files);
  return text_fingerprint(std::get<ClipboardText>(item));
}

bool WatchFilter::take(const ClipboardItem& item) {
  // A refused item leaves last_saved_ alone: the same image before and after a refused text is
  // taken once.
  if (!kind_chosen(item, choice_)) return false;
  const ItemFingerprint fingerprint = fingerprint_of(item);
  if (last_saved_ == fingerprint) return false;
  last_saved_ = fingerprint;
  return true;
}

}  // namespace kelvarn
