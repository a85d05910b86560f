#pragma once

// Saving the one item into a folder on a thread of its own, so that a large copy never holds up
// the panel; shared by every way an item comes in (the shortcut, Ctrl+V, a drop).

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "common/result.h"
#include "platform/clipboard_item.h"
#include "quicksave/item_saver.h"

namespace kelvarn {

class ClipboardReader;
class Window;

// The page event that tells how far a long copy has come: {copy, bytesDone, bytesTotal}, where
// copy is the number the quick-save plug-in's cancel takes (running_copies.h).
inline constexpr std::string_view kCopyProgressEvent = "kelvarn:quick-save-progress";

using PostToMainLoop = std::function<void(std::function<void()>)>;

struct BackgroundSave {
  PostToMainLoop post_to_main_loop;
  // Asked on the main loop each time progress is to be shown; null: nobody to tell.
  std::function<Window*()> window;
  // Emptied once files cut there have been moved; null: left as it is.
  ClipboardReader* clipboard = nullptr;
};

// Runs work on a new thread and done on the main loop with its outcome; an exception thrown by
// work is its failure.
template <class T>
void run_in_background(const PostToMainLoop& post, std::function<Result<T>()> work,
                       std::function<void(Result<T>)> done) {
  std::thread([post, work = std::move(work), done = std::move(done)]() mutable {
    Result<T> outcome = make_error("The work did not run");
    try {
      outcome = work();
    } catch (const std::exception& e) {
      outcome = make_error(std::string("The save failed: ") + e.what());
    }
    post([done = std::move(done), outcome = std::move(outcome)]() mutable {
      done(std::move(outcome));
    });
  }).detach();
}

// Saves item on a new thread; done runs on the main loop with the outcome. A copy of files that
// is cancelled stops between two pieces and answers with SavedItem::cancelled. Files that were
// cut are moved, and the clipboard is emptied after.
void save_in_background(const BackgroundSave& run, ClipboardItem item, SaveDestination where,
                        std::function<void(Result<SavedItem>)> done);

// {kind: "image"|"text"|"files", names, failures, message, file?}: file is the number the one
// saved file is known by, when there is one.
std::string saved_json(const SavedItem& saved, const std::string& message,
                       std::optional<std::uint64_t> file = std::nullopt);

}  // namespace kelvarn
