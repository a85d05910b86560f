#include "platform/linux/gtk_clipboard_reader.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/glib_ptr.h"
#include "platform/linux/clipboard_image_decoder.h"

namespace kelvarn {
namespace {

// One read in flight. GTK's callbacks and the timeout each hold a reference, so whichever comes
// last (a late owner, or the timeout after an early answer) still finds it alive.
struct PendingRead {
  std::function<void(Result<ClipboardImage>)> done;
  ClipboardImageTarget target;
  guint timeout_id = 0;
  bool finished = false;

  void finish(Result<ClipboardImage> result) {
    if (finished) return;
    finished = true;
    if (timeout_id != 0) g_source_remove(std::exchange(timeout_id, 0));
    auto callback = std::move(done);
    try {
      if (callback) callback(std::move(result));
    } catch (...) {
      // Nothing may unwind into GTK; the caller's reply channel is its own concern.
    }
  }
};

using PendingPtr = std::shared_ptr<PendingRead>;

constexpr const char* kPngTarget = "image/png";

gpointer hold(const PendingPtr& pending) {
  return new PendingPtr(pending);
}

// Takes back the reference handed to a one-shot GTK callback.
std::unique_ptr<PendingPtr> take(gpointer data) {
  return std::unique_ptr<PendingPtr>(static_cast<PendingPtr*>(data));
}

void release(gpointer data) {
  delete static_cast<PendingPtr*>(data);
}

gboolean on_timeout(gpointer data) {
  PendingRead& pending = **static_cast<PendingPtr*>(data);
  pending.timeout_id = 0;  // this source ends by returning G_SOURCE_REMOVE
  pending.finish(make_error("The clipboard owner did not answer in time"));
  return G_SOURCE_REMOVE;
}

std::span<const std::uint8_t> selection_bytes(GtkSelectionData* selection) {
  const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
  if (length < 0) return {};
  return {gtk_selection_data_get_data(selection), static_cast<std::size_t>(length)};
}

bool delivered(GtkSelectionData* selection) {
  return selection != nullptr && gtk_selection_data_get_length(selection) >= 0;
}

void on_contents(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  const auto holder = take(data);
  PendingRead& pending = **holder;
  if (pending.finished) return;
  try {
    if (!delivered(selection)) {
      pending.finish(make_error("The clipboard owner sent no data"));
      return;
    }
    pending.finish(decode_clipboard_image(pending.target, selection_bytes(selection)));
  } catch (const std::exception& e) {
    pending.finish(make_error(std::string("The clipboard image cannot be read: ") + e.what()));
  }
}

std::vector<std::string> atom_names(const GdkAtom* atoms, gint count) {
  std::vector<std::string> names;
  for (gint i = 0; atoms != nullptr && i < count; ++i) {
    GCharPtr name(gdk_atom_name(atoms[i]));
    if (name) names.emplace_back(name.get());
  }
  return names;
}

// Reached only when the direct image/png request gave no PNG file.
void on_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data) {
  auto holder = take(data);
  PendingRead& pending = **holder;
  if (pending.finished) return;
  try {
    const std::vector<std::string> offered = atom_names(atoms, count);
    if (std::find(offered.begin(), offered.end(), kPngTarget) != offered.end()) {
      // A PNG entry that is there but unreadable: the other formats are not consulted.
      pending.finish(make_error("The clipboard's PNG entry is not a PNG file"));
      return;
    }
    std::optional<ClipboardImageTarget> target =
        pick_image_target(offered, pixbuf_readable_types());
    if (!target) {
      pending.finish(make_error("The clipboard holds no image"));
      return;
    }
    pending.target = std::move(*target);
    GdkAtom atom = gdk_atom_intern(pending.target.name.c_str(), FALSE);
    gtk_clipboard_request_contents(clipboard, atom, on_contents, holder.release());
  } catch (const std::exception& e) {
    pending.finish(make_error(std::string("The clipboard cannot be read: ") + e.what()));
  }
}

// PNG is what almost every screenshot owner offers, so it is asked for straight away: one round
// trip fewer on the paste path. The target list is fetched only when no PNG file came back
// (some owners answer any request with their text, others refuse it).
void on_png(GtkClipboard* clipboard, GtkSelectionData* selection, gpointer data) {
  auto holder = take(data);
  PendingRead& pending = **holder;
  if (pending.finished) return;
  try {
    const std::span<const std::uint8_t> bytes = selection_bytes(selection);
    if (delivered(selection) && has_png_signature(bytes)) {
      pending.finish(decode_clipboard_image({kPngTarget, ClipboardImageKind::Png}, bytes));
      return;
    }
    gtk_clipboard_request_targets(clipboard, on_targets, holder.release());
  } catch (const std::exception& e) {
    pending.finish(make_error(std::string("The clipboard image cannot be read: ") + e.what()));
  }
}

}  // namespace

GtkClipboardReader::GtkClipboardReader(std::chrono::milliseconds bound) : bound_(bound) {}

void GtkClipboardReader::read_image(std::function<void(Result<ClipboardImage>)> done) {
  auto pending = std::make_shared<PendingRead>();
  pending->done = std::move(done);
  GdkDisplay* display = gdk_display_get_default();
  GtkClipboard* clipboard = display != nullptr
                                ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD)
                                : nullptr;
  if (clipboard == nullptr) {
    pending->finish(make_error("There is no clipboard without a display"));
    return;
  }
  const auto bound_ms = static_cast<guint>(bound_.count() > 0 ? bound_.count() : 0);
  pending->timeout_id =
      g_timeout_add_full(G_PRIORITY_DEFAULT, bound_ms, on_timeout, hold(pending), release);
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string(kPngTarget), on_png,
                                 hold(pending));
}

}  // namespace kelvarn
