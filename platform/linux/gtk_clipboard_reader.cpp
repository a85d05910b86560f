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
#include "platform/linux/clipboard_item_target.h"

namespace kelvarn {
namespace {

// One read in flight. Each conversion has a requestor widget of its own; destroying it ends
// GTK's retrieval. GTK's clipboard requests cannot be ended that way: an owner that streams an
// INCR transfer without end kept one of them alive, filling memory long after the bound.
// The timeout and each requestor's handler hold a reference, so whichever comes last still finds
// it alive.
struct PendingRead {
  std::function<void(Result<ClipboardItem>)> done;
  bool images_only = true;
  PixelNeed pixels = PixelNeed::Always;
  ClipboardItemTarget target;
  guint timeout_id = 0;
  GtkWidget* requestor = nullptr;
  bool finished = false;

  void drop_requestor() {
    if (requestor == nullptr) return;
    GtkWidget* widget = std::exchange(requestor, nullptr);
    // Forgets the retrieval at once: later chunks of the owner are no longer taken in.
    gtk_selection_remove_all(widget);
    gtk_widget_destroy(widget);
  }

  void finish(Result<ClipboardItem> result) {
    if (finished) return;
    finished = true;
    if (timeout_id != 0) g_source_remove(std::exchange(timeout_id, 0));
    drop_requestor();
    auto callback = std::move(done);
    try {
      if (callback) callback(std::move(result));
    } catch (...) {
      // Nothing may unwind into GTK; the caller's reply channel is its own concern.
    }
  }
};

using PendingPtr = std::shared_ptr<PendingRead>;
using ReceivedFunc = void (*)(const PendingPtr&, GtkSelectionData*);

constexpr const char* kPngTarget = "image/png";

gpointer hold(const PendingPtr& pending) {
  return new PendingPtr(pending);
}

void release(gpointer data) {
  delete static_cast<PendingPtr*>(data);
}

void release_closure_data(gpointer data, GClosure*) {
  release(data);
}

gboolean on_timeout(gpointer data) {
  PendingRead& pending = **static_cast<PendingPtr*>(data);
  pending.timeout_id = 0;  // this source ends by returning G_SOURCE_REMOVE
  pending.finish(clipboard_owner_silent());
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

// The requestor's one answer, handed to the step that asked for it.
template <ReceivedFunc step>
void on_received(GtkWidget*, GtkSelectionData* selection, guint, gpointer data) {
  // A copy: the next step replaces the requestor, which lets go of data.
  const PendingPtr pending = *static_cast<PendingPtr*>(data);
  if (pending->finished) return;
  try {
    step(pending, selection);
  } catch (const std::exception& e) {
    pending->finish(make_error(std::string("The clipboard cannot be read: ") + e.what()));
  }
}

// Asks the clipboard owner for target through a fresh requestor; the previous one is done.
template <ReceivedFunc step>
void request(const PendingPtr& pending, GdkAtom target) {
  pending->drop_requestor();
  GtkWidget* widget = gtk_invisible_new();
  pending->requestor = widget;
  g_signal_connect_data(widget, "selection-received", G_CALLBACK(on_received<step>), hold(pending),
                        release_closure_data, GConnectFlags{});
  if (!gtk_selection_convert(widget, GDK_SELECTION_CLIPBOARD, target, GDK_CURRENT_TIME)) {
    pending->finish(clipboard_not_asked());
  }
}

void received_item(const PendingPtr& pending, GtkSelectionData* selection) {
  if (!delivered(selection)) {
    pending->finish(make_error("The clipboard owner sent no data"));
    return;
  }
  pending->finish(
      decode_clipboard_item(pending->target, selection_bytes(selection), pending->pixels));
}

std::vector<std::string> offered_targets(GtkSelectionData* selection) {
  std::vector<std::string> names;
  GdkAtom* atoms = nullptr;
  gint count = 0;
  if (!delivered(selection) || !gtk_selection_data_get_targets(selection, &atoms, &count)) {
    return names;
  }
  for (gint i = 0; i < count; ++i) {
    GCharPtr name(gdk_atom_name(atoms[i]));
    if (name) names.emplace_back(name.get());
  }
  g_free(atoms);
  return names;
}

// Reached only when the direct image/png request gave no PNG file.
void received_targets(const PendingPtr& pending, GtkSelectionData* selection) {
  const std::vector<std::string> offered = offered_targets(selection);
  const bool png_offered = std::find(offered.begin(), offered.end(), kPngTarget) != offered.end();
  if (png_offered) {
    // A PNG entry that is there but unreadable: the other formats are not consulted.
    pending->finish(make_error(std::string(kPngEntryNotPng)));
    return;
  }
  std::optional<ClipboardItemTarget> target = pick_item_target(offered, pixbuf_readable_types());
  if (!target || (pending->images_only && target->kind != ClipboardItemKind::Image)) {
    pending->finish(pending->images_only ? no_clipboard_image() : nothing_to_save());
    return;
  }
  pending->target = std::move(*target);
  request<received_item>(pending, gdk_atom_intern(pending->target.name.c_str(), FALSE));
}

// PNG is what almost every screenshot owner offers, and an image comes first among the items, so
// it is asked for straight away: one round trip fewer on the paste and save paths. The target
// list is fetched only when no PNG file came back (some owners answer any request with their
// text, others refuse it).
void received_png(const PendingPtr& pending, GtkSelectionData* selection) {
  const std::span<const std::uint8_t> bytes = selection_bytes(selection);
  if (delivered(selection) && has_png_signature(bytes)) {
    const ClipboardItemTarget png{
        kPngTarget, ClipboardItemKind::Image, {kPngTarget, ClipboardImageKind::Png}};
    pending->finish(decode_clipboard_item(png, bytes, pending->pixels));
    return;
  }
  request<received_targets>(pending, gdk_atom_intern_static_string("TARGETS"));
}

// Starts the bound; false when there is no display to read from.
bool begin(const PendingPtr& pending, std::chrono::milliseconds bound) {
  if (gdk_display_get_default() == nullptr) {
    pending->finish(no_clipboard());
    return false;
  }
  const auto bound_ms = static_cast<guint>(bound.count() > 0 ? bound.count() : 0);
  pending->timeout_id =
      g_timeout_add_full(G_PRIORITY_DEFAULT, bound_ms, on_timeout, hold(pending), release);
  return true;
}

}  // namespace

GtkClipboardReader::GtkClipboardReader(std::chrono::milliseconds bound) : bound_(bound) {}

void GtkClipboardReader::read_image(std::function<void(Result<ClipboardImage>)> done) {
  auto pending = std::make_shared<PendingRead>();
  pending->done = [done = std::move(done)](Result<ClipboardItem> item) {
    if (!item) return done(item.failure());
    done(std::get<ClipboardImage>(std::move(item).value()));  // the image path picks images only
  };
  if (begin(pending, bound_)) {
    request<received_png>(pending, gdk_atom_intern_static_string(kPngTarget));
  }
}

void GtkClipboardReader::read_item(std::function<void(Result<ClipboardItem>)> done) {
  read_any_item(std::move(done), PixelNeed::Always);
}

void GtkClipboardReader::read_item_to_save(std::function<void(Result<ClipboardItem>)> done) {
  read_any_item(std::move(done), PixelNeed::UnlessFileKept);
}

void GtkClipboardReader::read_any_item(std::function<void(Result<ClipboardItem>)> done,
                                       PixelNeed pixels) {
  auto pending = std::make_shared<PendingRead>();
  pending->done = std::move(done);
  pending->images_only = false;
  pending->pixels = pixels;
  if (begin(pending, bound_)) {
    request<received_png>(pending, gdk_atom_intern_static_string(kPngTarget));
  }
}

}  // namespace kelvarn

namespace kelvarn {

// Another program's clipboard is emptied by taking it and letting it go: it then has no owner.
void GtkClipboardReader::release_moved_files(const ClipboardFiles& moved) {
  read_item([paths = moved.paths](Result<ClipboardItem> item) {
    const auto* files = item ? std::get_if<ClipboardFiles>(&*item) : nullptr;
    // Something copied since the cut is left alone.
    if (files == nullptr || !files->cut || files->paths != paths) return;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, "", 0);
    gtk_clipboard_clear(clipboard);
  });
}

}  // namespace kelvarn
