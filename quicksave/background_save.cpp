#include "quicksave/background_save.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clipboard_reader.h"
#include "quicksave/running_copies.h"
#include "shell/json_text.h"
#include "shell/window.h"

namespace kelvarn {
namespace {

using Clock = std::chrono::steady_clock;

// Copies shorter than this finish before a progress bar would be worth drawing.
constexpr auto kProgressDelay = std::chrono::seconds(1);
// The least time between two progress events, so about ten a second at most.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

std::string json_strings(const std::vector<std::string>& texts) {
  std::vector<std::string> items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.push_back(json_quote(text));
  return json_array(items);
}

std::string kind_name(SavedKind kind) {
  switch (kind) {
    case SavedKind::Image:
      return "image";
    case SavedKind::Text:
      return "text";
    case SavedKind::Files:
      return "files";
  }
  return "image";
}

// Progress from the copying thread, thinned out and handed to the main loop for the page, with
// the number a Cancel names the copy by.
CopyOptions progress_reporter(const BackgroundSave& run, const RunningCopy& copy) {
  struct Pace {
    Clock::time_point started = Clock::now();
    Clock::time_point last{};
  };
  auto pace = std::make_shared<Pace>();
  CopyOptions options;
  options.cancelled = copy.cancelled.get();
  options.on_progress = [run, pace, id = copy.id](const CopyProgress& progress) {
    const Clock::time_point now = Clock::now();
    if (now - pace->started < kProgressDelay || now - pace->last < kProgressInterval) return;
    pace->last = now;
    const std::string detail = "{\"copy\":" + std::to_string(id) +
                               ",\"bytesDone\":" + std::to_string(progress.bytes_done) +
                               ",\"bytesTotal\":" + std::to_string(progress.bytes_total) + "}";
    run.post_to_main_loop([run, detail] {
      Window* window = run.window ? run.window() : nullptr;
      if (window) window->send_page_event(kCopyProgressEvent, detail);
    });
  };
  return options;
}

}  // namespace

std::string saved_json(const SavedItem& saved, const std::string& message,
                       std::optional<std::uint64_t> file) {
  return "{\"kind\":" + json_quote(kind_name(saved.kind)) +
         ",\"names\":" + json_strings(saved.names) +
         ",\"failures\":" + json_strings(saved.failures) + ",\"message\":" + json_quote(message) +
         (file ? ",\"file\":" + std::to_string(*file) : std::string()) + "}";
}

void save_in_background(const BackgroundSave& run, ClipboardItem item, SaveDestination where,
                        std::function<void(Result<SavedItem>)> done) {
  // The flag lives as long as the thread that reads it.
  const RunningCopy copy = running_copies().start();
  const auto* files = std::get_if<ClipboardFiles>(&item);
  std::optional<ClipboardFiles> cut;
  if (files != nullptr && files->cut) cut = *files;
  run_in_background<SavedItem>(
      run.post_to_main_loop,
      [run, copy, item = std::move(item), where = std::move(where)] {
        return save_clipboard_item(item, where, progress_reporter(run, copy));
      },
      [id = copy.id, clipboard = run.clipboard, cut = std::move(cut),
       done = std::move(done)](Result<SavedItem> saved) {
        running_copies().finish(id);
        if (cut && clipboard != nullptr && saved && !saved->names.empty()) {
          clipboard->release_moved_files(*cut);
        }
        done(std::move(saved));
      });
}

}  // namespace kelvarn
